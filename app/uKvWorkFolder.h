#pragma once
// The work folder: the system temporary folder + "Kvadrum/", private to the user.
#include <QString>

// The path with a trailing "/"; creates the folder (mode 0700) when missing. Throws
// forms::Error("Невозможно создать временный каталог!") when it can be neither made nor
// trusted (a symbolic link, or a folder of another user).
QString KvWorkFolder();
