// The viewer window's ways into browsing: movies and projectors, dropped files, the hand-over
// between running copies, and the keys and clicks that steer a browse. Each is given the
// window's session and its BrowseView and touches nothing else of the window.
#pragma once

#include <string>
#include <vector>

#include "viewer/browse_session.h"

class QKeyEvent;
class QMouseEvent;
#include <QStringList>

void LoadMovie(BrowseSession& s, BrowseView& v, const std::string& path);
void LoadProjector(BrowseSession& s, BrowseView& v, const std::string& path);

// Opens one file at once; shows several on the timer or under the dialog, once the drop itself
// has been answered. While browsing, the files are kept for later.
void DropFiles(BrowseSession& s, BrowseView& v, const QStringList& files);
// Shows `files` as a drop of them is shown, now; while browsing they are kept for later.
void ShowFiles(BrowseSession& s, BrowseView& v, const std::vector<std::string>& files);

// With the file-manager link on and a copy running, hands the command-line files to it and
// closes this copy (true); otherwise, or when they cannot be delivered, makes this copy
// reachable and returns false (this copy then shows its files itself).
bool TryHandOver(BrowseSession& s, BrowseView& v);
// Opens the file named in the settings entry of the hand-over.
void OpenSentFile(BrowseSession& s, BrowseView& v);
// Opens the files a later copy handed over; while a loop or a conversion runs they are kept.
void OpenSentFiles(BrowseSession& s, BrowseView& v, const std::vector<std::string>& files);
// Shows the files kept while a loop ran, once no loop runs any more.
void OpenPendingFile(BrowseSession& s, BrowseView& v);

// Sets the navigation cell from a key; every key then gets the default processing.
void BrowseKeyPressed(BrowseSession& s, const QKeyEvent& e);
// True when browsing took the click (no selection starts).
bool BrowseMousePressed(BrowseSession& s, const QMouseEvent& e);
