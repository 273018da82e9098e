#pragma once

#include "DocumentFault.h"
#include "Finding.h"
#include "SchemaSource.h"

#include <QMetaType>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// The outcome of checking one document: which checks ran and what they found. Whether each
// check passed and whether the document conforms are derived here from the findings, and
// nowhere else: every output reads them.
class FileValidationReport
{
public:
    enum class Status { Pass, Fail, NotChecked };

    // One check that was asked of the document.
    struct CheckRun
    {
        QString check;
        // Why the check could not judge the document; empty when it could.
        QString reason;
        // The files the check judged by (the rule sets applied, nearest first).
        QStringList sources;
        // Errors of the check counted but not listed among the findings.
        int unlisted = 0;
        // The check has nothing to judge the document by, and none is asked of such a document
        // (an object that names no schema): not judged, yet no failure either.
        bool notApplicable = false;
        // What kept the check from judging the document, before the outputs word it as the
        // reason.
        DocumentFault fault;

        bool judged() const { return reason.isEmpty() && fault.isNone(); }
    };

    FileValidationReport() = default;
    // A report of the schema check alone: its findings, or the one reason it could not check.
    FileValidationReport(QString filename, QVector<Finding> findings, bool xmlStructureError,
                         QString schema = QStringLiteral(""),
                         SchemaSource::DataSource schemaSource = SchemaSource::Local);
    FileValidationReport(QString filename, QString error, bool xmlStructureError,
                         QString schema = QStringLiteral(""),
                         SchemaSource::DataSource schemaSource = SchemaSource::Local);
    // A report of the schema check kept from judging the document by the fault, with one
    // finding that stands for it, its message left for the outputs to word.
    FileValidationReport(QString filename, DocumentFault fault, bool xmlStructureError,
                         QString schema = QStringLiteral(""),
                         SchemaSource::DataSource schemaSource = SchemaSource::Local);

    // Gives the findings that do not name their rule yet the given one (DiagnosticRule).
    void setRule(const QString& rule);
    // Gives every finding the given rule: for faults that keep the document from being judged
    // at all, whatever the parser called each message on the way.
    void setRuleOfEvery(const QString& rule);
    // Records that the check ran (once; a second call only adds a reason) and gives the findings
    // without a check this one. A reason says why the document could not be judged by it.
    CheckRun& addCheck(const QString& check, const QString& reason = QString());
    // Appends findings of the check, which is recorded as run.
    void addFindings(const QString& check, const QVector<Finding>& found);

    // Keeps the first perRule findings of each rule of each check and counts the rest: one
    // finding after a rule's last one listed says how many more there are. 0 keeps all.
    void limitFindings(int perRule);
    // Records that a check, having listed as many findings of a rule as the bound allows, found
    // count more at the given level: the note that says so follows its findings.
    void addUnlisted(const QString& check, const QString& rule, Finding::Level level, int count);

    const CheckRun* checkRun(const QString& check) const;
    bool ran(const QString& check) const { return checkRun(check) != nullptr; }
    // NotChecked also for a check that did not run at all.
    Status status(const QString& check) const;
    // The findings of the check, or all of them, that are more than warnings.
    int errorCount(const QString& check) const;
    int errorCount() const;
    // Every check that ran passed.
    bool conforms() const;
    // No check that ran was kept from judging the document.
    bool wasChecked() const;
    // Nothing was wrong, but a check that does not apply to the document left it unjudged: a
    // status of its own, neither conforming nor failing.
    bool notCheckable() const;
    // Neither conforms nor is left unjudged for want of something to check it by.
    bool fails() const { return !conforms() && !notCheckable(); }

    QString filename;
    QString schema;
    SchemaSource::DataSource schemaSource = SchemaSource::Local;
    bool xmlStructureError = false;
    // What kept the document from being read or judged; the findings without a message stand
    // for it.
    DocumentFault fault;
    // What the reader that looks for the schema name said of a document the parser read: told
    // to the user, apart from the findings.
    QString readerComplaint;
    QVector<CheckRun> checks;
    // In the order of the checks that made them, each check's in the order of the document.
    QVector<Finding> findings;

private:
    static Finding unlistedNote(const QString& check, const QString& rule, Finding::Level level,
                                int count);
    // The rules, by check, whose check bounded its findings itself.
    QSet<QPair<QString, QString>> m_bounded;
};

Q_DECLARE_METATYPE(FileValidationReport)
