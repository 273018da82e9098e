#pragma once

#include <QString>

// The cause of a failed system call in the words the user reads: a short Russian clause to
// follow "Причина: " or a colon, never the system's own English text.
class SystemErrorText
{
public:
    static QString describe(int errorNumber);
};
