// The commands of other parts of the program that the main frame's menus reach: each joins the
// frame's extensions here, in one place, as it is built.
#pragma once

class CMainFrame;
class CMainFrameHost;

void RegisterFrameCommands(CMainFrame& frame, CMainFrameHost& app);
