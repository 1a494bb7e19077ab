#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// The application's information dictionary. `main()` holds the values generated at build time;
// tests build their own to check the fallbacks.
struct BundleInfo {
    std::optional<QString> identifier;
    std::optional<QString> displayName;     // "CFBundleDisplayName"
    std::optional<QString> name;            // "CFBundleName"
    std::optional<QString> shortVersion;    // "CFBundleShortVersionString"
    std::optional<QString> version;         // "CFBundleVersion" (the build number)
    std::optional<QString> websiteURL;      // "AppWebsiteURL"
    std::optional<QString> platformVersion; // "DTPlatformVersion": the SDK built against (none on Linux)
    QStringList urlSchemes;

    static const BundleInfo &main();
};

QString appDisplayName(const BundleInfo &bundle = BundleInfo::main());
std::optional<QString> appShortVersion(const BundleInfo &bundle = BundleInfo::main());
QString appVersionDescription(const BundleInfo &bundle = BundleInfo::main());
std::optional<QUrl> appWebsiteURL(const BundleInfo &bundle = BundleInfo::main());

// True when the SDK's major version is below the running system's; custom theming is off then.
bool newerOSThanSDK(const BundleInfo &bundle, int systemMajorVersion);
bool isRunningOnNewerOSThanSDK();
