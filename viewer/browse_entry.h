// The viewer window's ways into browsing: movies and projectors, dropped files, the hand-over
// between running copies, and the keys and clicks that steer a browse. Each is given the
// window's session and its BrowseView and touches nothing else of the window.
#pragma once

#include <string>

#include "viewer/browse_session.h"

class QKeyEvent;
class QMouseEvent;
#include <QStringList>

void LoadMovie(BrowseSession& s, BrowseView& v, const std::string& path);
void LoadProjector(BrowseSession& s, BrowseView& v, const std::string& path);

// Opens one file at once; shows several on the timer or under the dialog, once the drop itself
// has been answered. While browsing, the last file dropped is kept for later.
void DropFiles(BrowseSession& s, BrowseView& v, const QStringList& files);

// With the file-manager link on and a copy running, hands the command-line file to it and
// closes this copy (true); otherwise makes this copy reachable and returns false.
bool TryHandOver(BrowseView& v);
// Opens the file a later copy handed over; while a loop or a conversion runs it is kept for later.
void OpenSentFile(BrowseSession& s, BrowseView& v);
// Opens the file kept while a loop ran, once no loop runs any more.
void OpenPendingFile(BrowseSession& s, BrowseView& v);

// Sets the navigation cell from a key; every key then gets the default processing.
void BrowseKeyPressed(BrowseSession& s, const QKeyEvent& e);
// True when browsing took the click (no selection starts).
bool BrowseMousePressed(BrowseSession& s, const QMouseEvent& e);
