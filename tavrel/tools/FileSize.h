#pragma once

// The file and folder size: a picked file's name and size at once, a picked folder's name at
// once and its total size when a walk on a worker thread has finished. The walk follows no
// link, counts what it cannot read as empty and stops when the tool is destroyed.

#include "platform/Threading.h"
#include "tavrel/tools/ToolPanel.h"

#include <QString>

#include <functional>
#include <optional>

namespace plat {
class Label;
}
namespace kiv {
class CButton;
class CProgress;
}  // namespace kiv

namespace tavrel {

class TToolHost;

// The name shown for a path: the text after its last path separator (the whole path without
// one; empty for a path ending in one, such as the root), at most 255 characters.
QString SizeDisplayName(const QString& path);

// `name` cut in its middle with "…" to fit `maxWidth` pixels as `width` measures, keeping its
// extension whole ("a_very_lo…name.txt"); as it is when it fits. A name whose extension alone
// does not fit is cut at its end.
QString ElideNameMiddle(const QString& name, int maxWidth, const std::function<int(const QString&)>& width);

// The bytes of every file below `folder`, hidden ones included, walked by `threads` threads
// at once. Links are counted as their own size and never followed; a folder that cannot be
// listed adds 0. None once `token` is cancelled.
std::optional<qint64> WalkTreeSize(const QString& folder, const plat::CancellationToken& token, int threads);

// "Size: " and the folder's size as text, "Size: NaN" when it is not a folder; none when
// cancelled.
std::optional<QString> FolderSizeCaption(const QString& folder, const plat::CancellationToken& token);

class TFileSizeTool : public TToolPanel {
    Q_OBJECT
public:
    TFileSizeTool(QWidget* parent, TToolHost& host);
    ~TFileSizeTool() override;

    plat::Label* Label22;
    plat::Label* Label23;
    plat::Label* Label24;
    plat::Label* Label25;
    kiv::CButton* Size_Folder_Open;
    kiv::CButton* Size_File_Open;
    plat::Label* Size_Folder_Name;
    plat::Label* Size_Folder_Size;
    plat::Label* Size_File_Name;
    plat::Label* Size_File_Size;
    kiv::CProgress* Size_Anim_1;

    void Size_File_OpenClick(QObject* sender);
    void Size_Folder_OpenClick(QObject* sender);

    // True while a folder walk runs.
    bool Walking() const;

    void UpdateTheme(const TThemeColors& theme) override;

private:
    void folderDone(const QString& caption);
    // "Name: " and the display name of `path` on `label`, cut to the label's width; the whole
    // name is its hint.
    void showName(plat::Label* label, const QString& path);

    TToolHost& host_;
    plat::Task walk_;
};

}  // namespace tavrel
