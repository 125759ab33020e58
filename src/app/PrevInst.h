// One running instance per user: a lock file and a local socket named after
// the instance name. A second start asks the first to raise its main window.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

class TPrevInstance : public QObject {
    Q_OBJECT
public:
    explicit TPrevInstance(const QString& name, QObject* parent = nullptr);
    ~TPrevInstance() override;

    // True when another instance runs; it has then been asked to show itself.
    // False when this process is now the running instance: from here on
    // raiseRequested is emitted when a later start asks for the window.
    bool CheckPreviousInstance();

signals:
    void raiseRequested();

private:
    bool Listen();

    QString name_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};
