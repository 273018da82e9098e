#include "app/QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

// Qt's own dialogs speak Russian like the rest of the program.
class tst_QtTranslations : public QObject
{
    Q_OBJECT

private slots:
    void dialogsAreRussian();
};

namespace {

bool isRussian(const QString& text)
{
    static const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
    return text.contains(cyrillic);
}

} // namespace

void tst_QtTranslations::dialogsAreRussian()
{
    QVERIFY(QtTranslations::install(*qApp));

    // The dialog the program shows for choosing a schema folder, as the user sees it.
    QFileDialog dialog(nullptr, QStringLiteral("Выбор папки"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    const auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    QVERIFY(lookIn);
    QVERIFY2(isRussian(lookIn->text()), qPrintable(lookIn->text()));
    const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(buttons);
    const QList<QAbstractButton*> shown = buttons->buttons();
    QVERIFY(!shown.isEmpty());
    for (const QAbstractButton* button : shown)
        QVERIFY2(isRussian(button->text()), qPrintable(button->text()));
}

QTEST_MAIN(tst_QtTranslations)
#include "tst_qttranslations.moc"
