/*
 * Builds the XML text of BREX data modules and of data modules that reference them, and saves it
 * into a scratch folder owned by each instance. The static helpers nest: rule and value make
 * rules, context or notations wrap them in contextRules, and brex or document wrap the result in a
 * full data module whose brexDmRef names the given code. Text is assembled with QString::arg, and
 * only object paths and allowed values are escaped. write then stores the bytes under the
 * instance's QTemporaryDir, creating subfolders as needed.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

// Small BREX data modules and documents that name them, written to a scratch folder. Codes are
// given as their text ("ZV-A-00-00-00-00A-022A-D"), the form file names use.
class BrexFixtures
{
public:
    // A dmCode element with the attributes of the code's text.
    static QString dmCode(const QString& code)
    {
        // For example, "ZV-A-00-00-00-00A-022A-D" splits into eight parts. The fourth, "00", gives
        // subSystemCode "0" and subSubSystemCode "0"; "00A" gives disassyCode "00" and variant
        // "A"; "022A" gives infoCode "022" and variant "A". Missing parts become empty through
        // value(). The multi-argument arg fills %1 to %9, and a second arg call fills %10 and %11.
        const QStringList p = code.split(QLatin1Char('-'));
        return QStringLiteral(
                   "<dmCode modelIdentCode=\"%1\" systemDiffCode=\"%2\" systemCode=\"%3\" "
                   "subSystemCode=\"%4\" subSubSystemCode=\"%5\" assyCode=\"%6\" "
                   "disassyCode=\"%7\" disassyCodeVariant=\"%8\" infoCode=\"%9\" "
                   "infoCodeVariant=\"%10\" itemLocationCode=\"%11\"/>")
            .arg(p.value(0), p.value(1), p.value(2), p.value(3).left(1), p.value(3).mid(1),
                 p.value(4), p.value(5).left(2), p.value(5).mid(2), p.value(6).left(3))
            .arg(p.value(6).mid(3), p.value(7));
    }

    static QString brexRef(const QString& code)
    {
        // An empty code yields no brexDmRef element at all rather than an empty one.
        return code.isEmpty() ? QString()
                              : QStringLiteral("<brexDmRef><dmRef><dmRefIdent>%1</dmRefIdent>"
                                               "</dmRef></brexDmRef>")
                                    .arg(dmCode(code));
    }

    // A BREX of the code that builds on parent (none when empty); contexts are contextRules.
    static QByteArray brex(const QString& code, const QString& parent, const QString& contexts)
    {
        // The parent's reference goes into dmStatus, which stays empty when parent is empty.
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<dmodule xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                              "xsi:noNamespaceSchemaLocation=\"brex.xsd\">\n"
                              "<identAndStatusSection><dmAddress><dmIdent>%1</dmIdent>"
                              "</dmAddress>\n<dmStatus>%2</dmStatus></identAndStatusSection>\n"
                              "<content><brex>\n%3\n</brex></content>\n</dmodule>\n")
            .arg(dmCode(code), brexRef(parent), contexts)
            .toUtf8();
    }

    // contextRules holding the rules, for the schema named by context (all when empty).
    static QString context(const QString& rules, const QString& rulesContext = QString())
    {
        // The rulesContext attribute is left out entirely when no schema is given.
        return QStringLiteral("<contextRules%1><structureObjectRuleGroup>\n%2\n"
                              "</structureObjectRuleGroup></contextRules>")
            .arg(rulesContext.isEmpty() ? QString()
                                        : QStringLiteral(" rulesContext=\"%1\"").arg(rulesContext),
                 rules);
    }

    // contextRules holding only notation rules: each name with whether it is allowed.
    static QString notations(const QVector<QPair<QString, bool>>& names)
    {
        QString rules;
        for (const auto& name : names) {
            // Allowed is written as 1 and forbidden as 0.
            rules += QStringLiteral("<notationRule><notationName allowedNotationFlag=\"%1\">%2"
                                    "</notationName></notationRule>")
                         .arg(name.second ? 1 : 0)
                         .arg(name.first);
        }
        // An empty structureObjectRuleGroup stands before the notation list.
        return QStringLiteral("<contextRules><structureObjectRuleGroup/><notationRuleList>%1"
                              "</notationRuleList></contextRules>")
            .arg(rules);
    }

    // A rule identified by brDecisionIdentNumber (none when empty).
    static QString rule(const QString& id, const QString& path, int flag,
                        const QString& use = QStringLiteral("Запрещено"),
                        const QString& values = QString())
    {
        // The object path is escaped because it may hold quotes, < or &. use and values are
        // inserted raw, so values must already be XML, such as the output of value().
        return QStringLiteral("<structureObjectRule>%1<objectPath allowedObjectFlag=\"%2\">%3"
                              "</objectPath><objectUse>%4</objectUse>%5</structureObjectRule>")
            .arg(id.isEmpty()
                     ? QString()
                     : QStringLiteral("<brDecisionRef brDecisionIdentNumber=\"%1\"/>").arg(id))
            .arg(flag)
            .arg(path.toHtmlEscaped(), use, values);
    }

    static QString value(const QString& form, const QString& allowed)
    {
        // Only the allowed value is escaped; the form goes in as given.
        return QStringLiteral("<objectValue valueForm=\"%1\" valueAllowed=\"%2\"/>")
            .arg(form, allowed.toHtmlEscaped());
    }

    // A data module of the schema that names the BREX code; body goes into its content.
    static QByteArray document(const QString& brexCode, const QString& body,
                               const QString& schema = QStringLiteral("descript.xsd"),
                               const QString& doctype = QString())
    {
        // The doctype text goes before the root element, and the module's own code is always
        // ZV-A-21-10-00-00A-040A-A.
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n%1"
                              "<dmodule xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                              "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                              "xsi:noNamespaceSchemaLocation=\"%2\">\n"
                              "<identAndStatusSection><dmAddress><dmIdent>%3</dmIdent>"
                              "</dmAddress>\n<dmStatus>%4</dmStatus></identAndStatusSection>\n"
                              "<content>\n%5\n</content>\n</dmodule>\n")
            .arg(doctype, schema, dmCode(QStringLiteral("ZV-A-21-10-00-00A-040A-A")),
                 brexRef(brexCode), body)
            .toUtf8();
    }

    // Creates any missing parent folders, aborts the run on a failed or short write, and returns
    // the full path.
    QString write(const QString& relative, const QByteArray& bytes) const
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Gives a path in the folder without writing anything, useful for files that must not exist.
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

private:
    // The folder and everything written into it are removed when the fixture is destroyed.
    QTemporaryDir m_dir;
};
