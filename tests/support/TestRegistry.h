#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

// Test classes register themselves; the shared main runs one by name or all of them.
namespace TestRegistry {

struct Entry {
    const char *name;
    std::function<std::unique_ptr<QObject>()> make;
};

std::vector<Entry> &entries();
bool add(const char *name, std::function<std::unique_ptr<QObject>()> make);

} // namespace TestRegistry

// Put at the start of a line after the class, so CMake finds the class and makes it a CTest entry.
#define TICKWELL_TEST(Class) \
    static const bool tickwellTestRegistered_##Class = \
        TestRegistry::add(#Class, [] { return std::unique_ptr<QObject>(new Class); });
