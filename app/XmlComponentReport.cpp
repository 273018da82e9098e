/*
 * Writes the current validation reports to an Excel file at a path the user picks. The path comes
 * from the function set by setReportPathDialog when one is set, otherwise from the Save dialog
 * below. An empty path cancels the save and returns false.
 */
#include "XmlComponent.h"

#include "app/Settings.h"
#include "results/ExcelReportWriter.h"
#include "selection/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

QString askReportPath(QWindow* parent)
{
    QFileDialog dialog(nullptr, QStringLiteral("Сохранить отчёт..."), QString(), QString());
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(
        {QStringLiteral("Файлы Excel (*.xlsx)"), QStringLiteral("Файлы Excel 97-2003 (*.xls)")});
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    if (FileDialogs::run(dialog, parent) != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    // Zero selected files or more than one count as a cancel.
    return files.size() == 1 ? files.first() : QString();
}

} // namespace

void XmlComponent::setReportPathDialog(ReportPathDialog dialog)
{
    m_reportPathDialog = std::move(dialog);
}

bool XmlComponent::saveReportToExcel(QString ED_path)
{
    const QString chosen =
        m_reportPathDialog ? m_reportPathDialog() : askReportPath(m_dialogParent);
    if (chosen.isEmpty())
        return false;

    ExcelReportWriter writer(ExcelReportWriter::withDefaultSuffix(chosen));
    writer.setSchemaSet(m_schemaSource, m_schemaDir, Settings::schemaSite().displayAddress);
    // On failure the writer's message goes out through error, and m_reportSaved stays as it was.
    if (!writer.write(m_curr_reports, m_runKinds, ED_path, m_runFindings)) {
        emit error(writer.errorString());
        return false;
    }
    // Set only after a successful write; a cancel leaves it unchanged.
    m_reportSaved = true;
    return true;
}
