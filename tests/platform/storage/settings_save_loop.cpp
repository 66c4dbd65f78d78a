// A child process for the crash-safety test: saves a settings file over and over,
// alternating two contents, and prints one line after each finished save. The test
// kills it at an arbitrary moment and checks that the file is one content or the other.

#include "SaveLoopContent.h"
#include "rsStorage.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string contents[2] = {SaveLoopContent('A'), SaveLoopContent('B')};
    for (unsigned long n = 0;; ++n) {
        std::string error;
        if (!TrsStorage::WriteFileWhole(argv[1], contents[n % 2], &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("saved\n");
        std::fflush(stdout);
    }
}
