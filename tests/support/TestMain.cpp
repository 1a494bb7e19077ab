/*
 * Collects the registered test classes and runs them one after another in a single process, with
 * one QApplication shared by all of them.
 */
#include "TestRegistry.h"

#include <QApplication>
#include <QTest>
#include <cstring>

std::vector<TestRegistry::Entry> &TestRegistry::entries()
{
    // Built on first use, because registrations run during static initialization, whose order
    // across source files is not fixed.
    static std::vector<Entry> list;
    return list;
}

bool TestRegistry::add(const char *name, std::function<std::unique_ptr<QObject>()> make)
{
    entries().push_back({name, std::move(make)});
    return true;
}

// Usage: tests_<folder> [ClassName] [QtTest options…]
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const char *only = nullptr;
    std::vector<char *> testArgs{argv[0]};
    for (int i = 1; i < argc; ++i) {
        // Only the first argument can name a class; everything else goes on to QtTest.
        if (i == 1 && argv[i][0] != '-')
            only = argv[i];
        else
            testArgs.push_back(argv[i]);
    }

    int failures = 0;
    bool ran = false;
    for (const auto &entry : TestRegistry::entries()) {
        if (only && std::strcmp(only, entry.name) != 0)
            continue;
        ran = true;
        auto test = entry.make();
        failures += QTest::qExec(test.get(), int(testArgs.size()), testArgs.data());
    }
    // A misspelt name must not pass as success.
    if (!ran) {
        qCritical("No test class named %s", only ? only : "(any)");
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
