#pragma once

#include "device/MacroBinding.h"
#include "device/MacroRunControl.h"

#include <QObject>

#include <memory>

class MacroTaskPlayer;
class OutputDevice;
class QThread;
class QTimer;

// Plays one macro on a thread of its own. playType 0 runs the task list playCount times and
// finishes; playType 1 and 2 repeat it every 50 ms until stop_display() (queued from the main
// thread, so a pass in progress completes first). The repeat keeps to absolute deadlines on the
// monotonic clock: each pass starts 50 ms after the previous one was due, or 50 ms after it
// ended when it ran longer than that. Reports go to the output device, which must outlive it.
class commandExec : public QObject
{
    Q_OBJECT
public:
    // Moves the runner to the thread, whose start runs start().
    commandExec(QThread *thread, const QVector<MacroTask> &tasks, OutputDevice *device, int playType,
                int playCount, std::shared_ptr<MacroRunControl> control);
    ~commandExec() override;

    static constexpr std::chrono::milliseconds kRepeatInterval{50};

signals:
    void taskFinished();
    // An "openUrl" task: the file the desktop should open (connect on the main thread).
    void openPathRequested(const QString &path);

public slots:
    void start();
    void stop_display();
    void executeCommand();

private:
    void armRepeat();
    void onRepeatDue();
    // Once, when the macro is aborted: nothing it pressed stays down.
    void releaseEverything();

    QVector<MacroTask> m_tasks;
    OutputDevice *m_device;
    int m_playType;
    int m_playCount;
    std::shared_ptr<MacroRunControl> m_control;
    std::unique_ptr<MacroTaskPlayer> m_player;
    QTimer *m_timer = nullptr;
    MacroRunControl::Clock::time_point m_due;
    bool m_released = false;
};
