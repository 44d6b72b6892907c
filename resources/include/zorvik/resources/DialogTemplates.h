#pragma once

// The dialog templates of the program: the About box (100), the two pages of the Properties
// sheet (103, 104), the L-system editor (130) and the step dialog (131).
namespace zorvik::resources {

// Puts the templates into the framework's registry once; later calls do nothing. Every
// dialog class calls it before it is shown, so no start-up order is needed.
void RegisterDialogTemplates();

// The support address shown in the About box.
inline constexpr const char* kSupportAddress = "support@zorvik.example";

}  // namespace zorvik::resources
