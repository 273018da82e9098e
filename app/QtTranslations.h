#pragma once

class QCoreApplication;

// Qt's own texts (the file and folder dialogs, standard buttons, Qt's messages) in Russian, as
// every other text of the program is. The translations come from the system's Qt.
class QtTranslations
{
public:
    // False when the system has no Russian translation of Qt; Qt's texts then stay English.
    static bool install(QCoreApplication& app);
};
