#pragma once

class QString;

// Fills the version and release date shown in the "about" popup: the built-in version and the
// day this file was compiled, overridden by the optional "zv.ver" beside the executable.
void getAppInfo(QString& sVersion, QString& sDate);

// The same with the compiler's date text and the version file given, so that every path can be
// exercised.
void getAppInfo(QString& sVersion, QString& sDate, const QString& buildDate,
                const QString& versionFilePath);
