#pragma once

#include <QString>

// What changing a client setting does outside conf.xml. The main window implements it: it owns
// the two global shortcuts and reaches the platform's autostart entry.
class ConfSideEffects
{
public:
    virtual ~ConfSideEffects() = default;

    virtual void setAutoStart(bool enable) = 0;
    // Gives the shortcut the key sequence (Qt portable text form); returns whether it registered.
    virtual bool registerFastSwitch(const QString &keySequence) = 0;
    virtual bool registerTestTool(const QString &keySequence) = 0;
};
