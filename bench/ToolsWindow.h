#pragma once

// Tavrel's whole window on its Tools page, built once and kept across the runs of a tools
// benchmark; the main drops it before the application quits.

#include "kiv/Button.h"
#include "tavrel/MainWindow.h"
#include "tavrel/SideMenu.h"
#include "tavrel/ToolsPage.h"

#include <QCoreApplication>

#include <memory>

namespace toolswindow {

inline std::unique_ptr<tavrel::TForm1> window;

inline tavrel::TToolsPage& toolsPage()
{
    if (!window) {
        window = std::make_unique<tavrel::TForm1>();
        window->show();
        window->MenuClick(window->MenuBar->Tools_1);
        QCoreApplication::processEvents();
    }
    return *window->UI_Tools;
}

}  // namespace toolswindow
