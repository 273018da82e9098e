#pragma once

#include "DiagnosticRule.h"

#include <QString>
#include <QVector>

// What every output needs to know of a kind of check: how it is named to a person and to a
// program, and the rules its findings cite. Each kind describes itself in its own folder; the
// program lists the kinds it has in one place, and the outputs iterate over that list.
struct CheckKind
{
    // Names the kind to programs: "schema", "rules", "refs".
    QString id;
    // Names it to a person: a card's label, a workbook's column, a heading.
    QString name;
    // How a document's errors of the kind are counted in a sentence, after "; ".
    QString countPhrase;
    // What a document that passed the check conforms to, after "соответствует".
    QString conformsTo;
    QVector<DiagnosticRule::Description> rules;
    // Describes a rule that is not among the fixed ones (a parser's message by its name), for
    // the outputs that list the rules they cite; null when the kind has no such rules or its
    // findings carry their rule's own words (Finding::getOriginalMsg).
    QString (*describe)(const QString& rule) = nullptr;

    // How a check beyond the schema is asked for. Empty for the schema check, which every run
    // makes unless the command line's --checks leaves it out.
    struct Choice
    {
        // The command line's switch without its dashes ("brex": --brex switches the check on,
        // --brex-dir FOLDER adds a folder to look in after each document's own).
        QString option;
        // What --OPTION-dir wants after it, for the message when it is missing.
        QString folderWanted;
        // The folder as a refusal names it: "Папка бизнес-правил".
        QString folderName;
        // Names the choice in the user's settings ("checks/NAME" whether it is on,
        // "folders/NAME" its folder) and to the window's scene.
        QString settingsName;
        // The window's switch and the title of its folder dialog.
        QString label;
        QString folderDialogTitle;
    };
    Choice choice = {};

    // The kind of the schema check, which every run has unless asked not to.
    static const CheckKind& schema();
};
