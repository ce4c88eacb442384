// Prints the folder the plug-in opens its user guides from, so that the set-up script installs
// them exactly there: the platform layer decides (the documents folder, or Q85TARV_ROOT).

#include "platform/Folders.h"

#include <iostream>

int main()
{
    std::cout << platform::userGuidesFolder().getFullPathName().toStdString() << '\n';
    return 0;
}
