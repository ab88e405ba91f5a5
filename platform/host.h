#pragma once
// What the system the game runs on offers or needs, where a desktop and a
// browser tab differ. One file per host (host_native.cpp, host_web.cpp)
// answers; the game asks here and never tests for the host itself.
namespace wm {

/// Whether the game offers a way out (a quit button, "Quit?"). A desktop
/// expects one; on a page, leaving is the browser's business.
bool HostOffersQuit();

/// Whether the game's window shows an icon of its own (title bars, task
/// switchers). A page has none: the tab shows the page's icon, so the
/// picture is not even made there.
bool HostShowsWindowIcon();

/// Called after each write the progress store has committed. On a desktop
/// the commit is on disk already; in a browser the file lives in memory and
/// this hands it to the browser's own storage.
void HostStoreCommitted();

}  // namespace wm
