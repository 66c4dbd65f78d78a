#pragma once
// Turns SIGTERM, SIGHUP and SIGINT into a call on the GUI thread: the signal handler
// only writes the signal number into a pipe, and a socket notifier reads it in the
// event loop. One instance at a time; the old handlers come back when it goes.

#include <QObject>

#include <functional>

class QSocketNotifier;

class TSessionSignals : public QObject {
    Q_OBJECT

public:
    explicit TSessionSignals(std::function<void(int signalNumber)> handler, QObject* parent = nullptr);
    ~TSessionSignals() override;

    // False when the pipe or the handlers could not be set up.
    bool Installed() const { return installed_; }

private:
    void ReadPipe();

    std::function<void(int)> handler_;
    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
};
