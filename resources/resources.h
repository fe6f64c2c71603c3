// Access to the resources compiled into the program: registration of the Qt resource file and
// the paths of the version block and the help text inside it.
#pragma once

// Registers the compiled resource file; call once before the first lookup (idempotent).
void InitLumoraResources();

// The program's version resource (lines "query=value", the queries as the version API spells
// them) and the help file as shipped.
inline constexpr char kVersionResourcePath[] = ":/version/lumora.ver";
inline constexpr char kHelpResourcePath[] = ":/help/lumora.hlp";
