#pragma once

#include "device/MacroBinding.h"

#include <QObject>
#include <QPointer>
#include <QVector>

#include <memory>

class MacroRunControl;
class OutputDevice;
class QThread;

// Starts and stops macros on the main thread; one runner (commandExec) plays at a time, each on
// a thread of its own. A new macro ends the previous runner after its pass in progress.
class MacroPlayer : public QObject
{
    Q_OBJECT
public:
    // The device must outlive the player.
    explicit MacroPlayer(OutputDevice *device, QObject *parent = nullptr);
    // Ends every runner at once (pauses cut short, keys released) and waits for its thread.
    ~MacroPlayer() override;

    // Ends the current runner after its pass in progress; its thread quits.
    void stopRunner();

public slots:
    void startMacro(const MacroBinding &binding);
    // The running macro's repeat stops once its pass in progress completes.
    void stopMacro();

signals:
    void toogleChanged();

private slots:
    void openPath(const QString &path);

private:
    struct Runner {
        QPointer<QThread> thread;
        std::shared_ptr<MacroRunControl> control;
    };

    OutputDevice *m_device;
    Runner m_current;
    QVector<Runner> m_retired; // ended runners whose threads may not have finished yet
};
