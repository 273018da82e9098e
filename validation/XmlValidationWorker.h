#pragma once

#include "FileValidationReport.h"
#include "selection/FileChooserModel.h"

#include <QAtomicInteger>
#include <QHash>
#include <QObject>
#include <QStringList>

// Checks the documents of a run one after the other on the validation thread and reports
// one FileValidationReport per document, then one summary line per document.
class XmlValidationWorker : public QObject
{
    Q_OBJECT

public:
    XmlValidationWorker();
    explicit XmlValidationWorker(const QStringList& files);
    XmlValidationWorker(const QStringList& files, QString xsdDir);
    ~XmlValidationWorker() override;

    static QString getSchemaLocationFromXsi(const QString& xmlFilename,
                                            XmlValidationWorker* instance);
    static QString getXsdFilenameFromUrl(const QString& url);
    static QString getSchemaFilename(const QString& xmlFilename);

public slots:
    void run(QStringList xmlFiles);
    void cancel();
    void reset();
    void setXmlFiles(QStringList files);
    void setXsdDir(QString path, FileChooserModel::DataSource source);

signals:
    void complete(QStringList result, bool xmlStructureError);
    void errorsForFile(FileValidationReport report);
    void error(const QString& text);

private:
    QString validateFile(const QString& filename);
    int validateInternal(const QString& filename, const QString& schema);
    bool checkXmlStructure(const QString& filename);
    void parseSchemaDir();
    bool stopRequested() const;

    QStringList files;
    QString xsdDir;
    FileChooserModel::DataSource xsdSource = FileChooserModel::Local;
    QHash<QString, QString> schemas;
    bool m_xmlStructureError = false;
    bool m_cancel = false;
    QAtomicInteger<bool> m_runningValidation{false};
};
