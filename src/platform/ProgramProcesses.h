#pragma once

#include <QString>

// Whether a process of this user other than this one runs a program file named `programName` (a
// copy in another folder counts), read from /proc; false where that cannot be read.
bool otherProcessRunsProgram(const QString &programName);
// The same for the program of this process.
bool otherProcessRunsThisProgram();
