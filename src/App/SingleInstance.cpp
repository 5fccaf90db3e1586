/*
 * Makes this process the single running instance for the user by probing, then owning, a local
 * socket at a per-user path, and emits launchedAgain for each later instance that connects.
 */
#include "App/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <unistd.h>

namespace vantory {

namespace {

constexpr int connectTimeoutMs = 500;

} // namespace

QString SingleInstance::socketPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return QDir(runtime).filePath(QStringLiteral("vantory.socket"));
    // Without a usable runtime folder the user id goes into the name, so uid 1000 gets
    // vantory-1000.socket and users do not share one socket.
    return QDir(QDir::tempPath()).filePath(QStringLiteral("vantory-%1.socket").arg(getuid()));
}

SingleInstance::SingleInstance(QString path, QObject* parent) : QObject(parent), path_(std::move(path))
{
}

bool SingleInstance::claim()
{
    QLocalSocket probe;
    probe.connectToServer(path_);
    // An answer within 500 ms means another instance is already running.
    if (probe.waitForConnected(connectTimeoutMs))
        return false;

    // Removes a socket file left by an instance that no longer answers, so listen can take the
    // path.
    QLocalServer::removeServer(path_);
    server_ = new QLocalServer(this);
    // Only the same user can connect.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path_))
        return false;
    // A later instance only needs to find someone listening.
    connect(server_, &QLocalServer::newConnection, this, [this] {
        // Drains every pending connection, with one signal for each.
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            socket->deleteLater();
            Q_EMIT launchedAgain();
        }
    });
    return true;
}

} // namespace vantory
