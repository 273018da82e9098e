#pragma once

#include "brex/BrexOptions.h"
#include "validation/CheckKind.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class LibxmlCheck;

// Every kind of check the program has, in the order a document is checked and its findings
// listed. The command line, the window's switches, the outputs and the workbook go through this
// list; a new kind is its own folder, its descriptor and one entry here.
namespace CheckKinds {

// What the checks of a run are made with besides their folders.
struct Setup
{
    BrexOptions brex;
    // The kinds switched on for the run.
    QStringList on;
};

// How the window's schema pane tells of the folder a kind beyond the schema looks in.
struct FolderWording
{
    // The folder button's title.
    QString label;
    // What is looked for, and where, with a folder chosen (the folder is put after it) and
    // without one.
    QString withFolder;
    QString withoutFolder;
};

// A kind beyond the schema, which a run makes only when asked, and how its check is made.
struct Switchable
{
    const CheckKind& (*kind)();
    // folders: those looked in after each document's own.
    std::shared_ptr<LibxmlCheck> (*make)(const QStringList& folders, const Setup& setup);
    FolderWording folder;
};

const QVector<CheckKind>& all();
const QVector<Switchable>& switchable();

// The kinds of the given ids, in the order of all(); ids not known are left out.
QVector<CheckKind> named(const QStringList& ids);

// The kind beyond the schema whose command-line switch is --option; null when none is.
const CheckKind* byOption(const QString& option);

} // namespace CheckKinds
