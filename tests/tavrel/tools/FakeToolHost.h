#pragma once

// A tool host that records what the tools ask of the window.

#include "tavrel/tools/ToolHost.h"

#include <QList>
#include <QStringList>

struct FakeToolHost : tavrel::TToolHost {
    QStringList copied;
    QStringList banners;
    QList<plat::TColor> bannerColors;
    QList<QObject*> keyIdClicks;

    void InitMessage(const QString& text, plat::TColor color) override
    {
        banners << text;
        bannerColors << color;
    }
    void CopyToClipboard(const QString& text) override { copied << text; }
    void KeyIDClick(QObject* sender) override { keyIdClicks << sender; }
};
