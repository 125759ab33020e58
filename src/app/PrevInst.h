// One running instance per user: a lock file and a local socket named after
// the instance name. A second start asks the first to raise its main window,
// or to add paths to its input list ("--add").
#pragma once

#include <QByteArrayList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLocalServer;
class QLockFile;

class TPrevInstance : public QObject {
    Q_OBJECT
public:
    explicit TPrevInstance(const QString& name, QObject* parent = nullptr);
    ~TPrevInstance() override;

    // True when another instance runs; it has then been asked to show itself,
    // or with addPaths given, to add them (Delivered tells whether it got
    // the request). False when this process is now the running instance:
    // from here on raiseRequested and addRequested are emitted when a later
    // start asks for the window or adds paths.
    bool CheckPreviousInstance(const std::vector<std::string>& addPaths = {});
    bool Delivered() const { return delivered_; }

signals:
    void raiseRequested();
    // Paths (the file system's bytes) to add to the input list; the window
    // is to be raised too.
    void addRequested(const QByteArrayList& paths);

private:
    bool Listen();
    void Receive(class QLocalSocket* client);

    QString name_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    bool delivered_ = false;
};
