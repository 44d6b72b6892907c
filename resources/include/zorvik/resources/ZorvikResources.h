#pragma once

// Registers the program's menu, toolbar, string table, cursors and icons with the framework.
// Called once before the main window is made; calling it again changes nothing.
void RegisterZorvikResources();

// Each kind of resource, registered by its own file.
void RegisterMenuResources();
void RegisterToolbarResources();
void RegisterStringResources();
void RegisterCursorResources();
void RegisterIconResources();
