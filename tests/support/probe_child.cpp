// A program the writability tests start twice at once, to show that two probes of one folder, or
// of the machine root, never disturb each other:
//   probe_child <folder> <rounds>
// Each round asks whether a file can be created in the folder (which can take one) and whether the
// machine root takes settings (which it does); the exit code is the number of wrong answers.
#include "folders.h"
#include "settings.h"

#include <windows.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) return 255;
    const std::string folder = argv[1];
    const int rounds = std::atoi(argv[2]);
    int wrong = 0;
    for (int i = 0; i < rounds; ++i) {
        if (jx::CanCreateInFolder(folder, 1) != 1) ++wrong;
        if (jx::DetectSettingsRoot() != 1) ++wrong;
    }
    return wrong < 254 ? wrong : 254;
}
