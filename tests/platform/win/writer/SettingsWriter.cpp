// Test helper: writes <count> integers named <prefix>0 .. <prefix><count-1> into the
// program key under HKEY_CURRENT_USER, one registry operation each, as fast as it can.
#include "platform/win/Registry.h"

#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: settings_writer <prefix> <count>\n";
        return 2;
    }
    const std::string prefix = argv[1];
    const int count = std::atoi(argv[2]);
    try {
        for (int i = 0; i < count; ++i) {
            TRegistry registry;
            if (!registry.OpenKey("Software\\Brightmill\\Reelform\\", true))
                return 1;
            registry.WriteInteger(prefix + std::to_string(i), i);
        }
    } catch (const ERegistryException& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
