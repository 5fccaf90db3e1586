/*
 * Builds the environment a signal payload is described with: the caller's time, time zone, locale
 * and color scheme, the device facts, and, when a GUI application runs, its layout direction and
 * primary screen. Device facts are gathered once per process: the kernel release cut to three
 * version numbers, a firmware model text (DMI product name, then device-tree model, then the uname
 * machine name), the build CPU architecture and the app's version and build number.
 */
#include "Telemetry/Signals/PayloadEnvironment.h"

#include "Platform/AppIdentity.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>
#include <sys/utsname.h>

namespace vantory {

namespace {

// A firmware text: cut at the first NUL, surrounding blanks removed.
std::string firmwareText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = file.readAll();
    // Anything from the first NUL on is dropped, so a NUL-terminated firmware string yields only
    // its text.
    if (const auto nul = data.indexOf('\0'); nul >= 0)
        data.truncate(nul);
    return QString::fromUtf8(data).trimmed().toStdString();
}

std::string unameMachine()
{
    utsname names{};
    // When uname fails the model reads "unknown" instead of an empty text.
    if (uname(&names) != 0)
        return "unknown";
    return names.machine;
}

std::string hardwareModel()
{
    for (const char* path : {"/sys/class/dmi/id/product_name", "/proc/device-tree/model"}) {
        if (auto model = firmwareText(QString::fromLatin1(path)); !model.empty())
            return model;
    }
    return unameMachine();
}

std::string buildConstant(const char* value)
{
    // An empty build constant becomes "0", so the version fields are never empty.
    return *value ? value : "0";
}

} // namespace

// Always gives three dot-separated numbers, missing parts as 0: "5.15.0-91-generic" gives
// "5.15.0", "6.1" gives "6.1.0", and a text not starting with a digit matches nothing and gives
// "0.0.0".
std::string leadingVersionNumbers(const std::string& release)
{
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const auto match = numbers.match(QString::fromStdString(release));
    std::string text;
    for (int group = 1; group <= 3; ++group) {
        const QString number = match.captured(group);
        if (group > 1)
            text += ".";
        text += number.isEmpty() ? "0" : number.toStdString();
    }
    return text;
}

DeviceFacts DeviceFacts::current()
{
    // Read once: every signal asks, and none of it changes while the program runs.
    static const DeviceFacts facts{
        leadingVersionNumbers(QSysInfo::kernelVersion().toStdString()),
        hardwareModel(),
        QSysInfo::buildCpuArchitecture().toStdString(),
        buildConstant(AppIdentity::version),
        buildConstant(AppIdentity::buildNumber),
    };
    return facts;
}

PayloadEnvironment PayloadEnvironment::current(QDateTime now, QTimeZone timeZone, QLocale locale, std::string colorScheme)
{
    PayloadEnvironment environment;
    environment.now = std::move(now);
    environment.timeZone = std::move(timeZone);
    environment.locale = std::move(locale);
    environment.device = DeviceFacts::current();
    environment.colorScheme = std::move(colorScheme);
    // Layout direction and screens exist only under a QGuiApplication; in a console application
    // these fields keep their defaults.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        environment.layoutDirection = QGuiApplication::layoutDirection();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect frame = screen->geometry();
            // Width and height are in device-independent pixels, with the scale factor carried
            // beside them.
            environment.screen = ScreenFacts{double(frame.width()), double(frame.height()), screen->devicePixelRatio()};
        }
    }
    return environment;
}

} // namespace vantory
