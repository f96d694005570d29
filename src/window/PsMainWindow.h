#pragma once

#include <QColor>
#include <QWidget>

#include <array>
#include <memory>

#include "window/ShadowShape.h"

class ShadowWindow;

// Base of the main window: frameless, no system resizing or dragging (the page moves the window
// through its requests), and a drop shadow of four windows that follow its outline.
class PsMainWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBaseMinimumWidth = 380;
    static constexpr int kBaseMinimumHeight = 480;

    explicit PsMainWindow(QWidget *parent = nullptr);
    ~PsMainWindow() override;

    // Every point inside the window is client area; nothing outside belongs to it.
    bool hitTest(const QPoint &globalPos) const;
    bool shadowVisible() const;
    // The shadow is built and shown from now on. Start-up turns it on once the page has loaded:
    // its four windows would otherwise hold up the page's first load.
    void enableShadow();

protected:
    bool event(QEvent *event) override;

private:
    void buildShadow();
    void updateShadow();

    ShadowShape m_shadowShape;
    std::array<ShadowWindow *, 4> m_shadows{};
    QColor m_activeShadowColor = Qt::black;
    QColor m_inactiveShadowColor = Qt::black;
    bool m_shadowEnabled = false;
};
