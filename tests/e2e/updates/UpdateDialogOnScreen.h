#pragma once

#include <QPoint>
#include <QString>

// The update dialog as the user meets it: a window named "Velmora Update" on the X display,
// found and clicked with xdotool.
namespace UpdateDialogOnScreen {

// Points inside the 600 x 380 dialog.
const QPoint kMainButton(495, 298);   // "更新", "立即重启", "确定", "重新更新"
const QPoint kCloseButton(571, 29);

bool waitShown(int timeoutMs = 20000);
bool waitGone(int timeoutMs = 20000);
// Clicks at a point of the visible dialog.
bool click(const QPoint &inDialog);

} // namespace UpdateDialogOnScreen
