#pragma once
// The notice strip of both scenes (menus/notice_strip.h), built as the last
// child of the scene's canvas so that it draws over everything.
namespace wm {

class NoticeStrip;
class SceneObject;

NoticeStrip& BuildNoticeStrip(SceneObject& canvas);

}  // namespace wm
