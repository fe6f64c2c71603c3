// The viewer window's ways into browsing: dropped files, the hand-over between running copies,
// and the keys and clicks that steer a browse. Each is given the window's session and its
// BrowseView and touches nothing else of the window.
#pragma once

#include <QStringList>

#include "viewer/browse_session.h"

class QKeyEvent;
class QMouseEvent;

// Opens one file at once; shows several on the timer or under the dialog, once the drop itself
// has been answered. While anything runs, the files join the session's queue.
void DropFiles(BrowseSession& s, BrowseView& v, const QStringList& files);

// With the file-manager link on and a copy running, hands the command-line files to it and
// closes this copy (true); otherwise, or when they cannot be delivered, makes this copy
// reachable and returns false (this copy then shows its files itself).
bool TryHandOver(BrowseSession& s, BrowseView& v);
// Opens the file named in the settings entry of the hand-over.
void OpenSentFile(BrowseSession& s);

// Sets the navigation cell from a key; every key then gets the default processing.
void BrowseKeyPressed(BrowseSession& s, const QKeyEvent& e);
// True when browsing took the click (no selection starts).
bool BrowseMousePressed(BrowseSession& s, const QMouseEvent& e);
