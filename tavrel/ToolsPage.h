#pragma once

// The Tools page: a grid of six tool buttons, and a holder in which the chosen tool's panel
// opens with its name and a back button, both sliding in from the left. The page is the
// tools' host: the banner, the clipboard and the key-code copy reach the window through it.

#include "platform/Color.h"
#include "platform/Panel.h"
#include "tavrel/tools/ToolHost.h"

#include <QList>
#include <QPointer>

class QScrollArea;

namespace plat {
class Control;
class Label;
class Timer;
}  // namespace plat
namespace kiv {
class CButton;
}

namespace tavrel {

class TPageHost;
class TToolPanel;
class TColorPickerTool;
class TIconConverterTool;
class TFileSizeTool;
class TTextReplaceTool;
class TKeyPressTool;
class TTimeConverterTool;
struct TThemeColors;
struct TThemeExtras;

class TToolsPage : public plat::Panel, public TToolHost {
    Q_OBJECT
public:
    TToolsPage(TPageHost& host, QWidget* parent);

    // The grid.
    QScrollArea* ToolsMenu;
    plat::Label* tooltitle;
    plat::Panel* ToolIcons;
    kiv::CButton* Tool_1;
    kiv::CButton* Tool_2;
    kiv::CButton* Tool_3;
    kiv::CButton* Tool_4;
    kiv::CButton* Tool_5;
    kiv::CButton* Tool_6;

    // The open tool.
    QScrollArea* ToolsHolder;
    plat::Label* ToolName;
    kiv::CButton* toolback;
    plat::Panel* ToolHolder;
    TColorPickerTool* ColorPick;
    TIconConverterTool* IconSelect;
    TKeyPressTool* KeyPress;
    TTimeConverterTool* TimeConverter;
    TFileSizeTool* FileFolderSize;
    TTextReplaceTool* SmartTextReplace;

    plat::Timer* ToolAnim;
    plat::Timer* ToolBackAnim;
    // The step counter both slides share.
    int toolanp = 0;

    QList<kiv::CButton*> ToolButtons() const { return {Tool_1, Tool_2, Tool_3, Tool_4, Tool_5, Tool_6}; }
    // The six panels in the order of their buttons' tags.
    QList<TToolPanel*> ToolPanels() const;

    void ToolClick(QObject* sender);
    void toolbackClick(QObject* sender);
    void ToolAnimTimer();
    void ToolBackAnimTimer();
    void HideAllTools();

    // TToolHost
    void InitMessage(const QString& text, plat::TColor color) override;
    void CopyToClipboard(const QString& text) override;
    void KeyIDClick(QObject* sender) override;

    // The theme's colours on the page's controls by kind, then on the back button, the tools'
    // own controls and the tool buttons.
    void UpdateTheme(const TThemeColors& theme, const TThemeExtras& extras);

private:
    void buildGrid();
    void buildHolder();
    void setHolderLeftMargin(int left);

    TPageHost& host_;
    QPointer<plat::Control> openedBy_;  // the grid button of the open tool
    plat::Panel* menuContent_;
    plat::Panel* holderContent_;
};

}  // namespace tavrel
