#pragma once

#include <QApplication>

// The platform base of the application object.
class PsApplication : public QApplication
{
    Q_OBJECT
public:
    PsApplication(int &argc, char **argv) : QApplication(argc, argv) {}
};
