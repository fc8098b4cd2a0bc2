#pragma once
// Finale's menu bar as the replacement host shows it, in the four menu languages
// Finale ships (English, German, Italian, French). Captions are Windows-1252,
// written with escapes. Command ids are the replacement host's own; plug-in
// items get theirs when they are enumerated (kFirstPluginCommandId on).
//
// Layout by release:
//   before 2008: [document window menu] File Edit View Options [MIDI, 1998-2000 only] Plug-ins Window Help
//   2008 on:     File Edit Utilities View Document MIDI/Audio Plug-ins Tools Window Help
// Before 2008 the maximised document window puts its window menu (an item
// without text) at position 0, which is why the Edit menu is at position 2.
// The Mass Edit menu appears just before the Window menu while that tool is active.
#include <cstdint>
#include <span>

namespace simhost::finale_menus {

struct Texts {
  const char* english;
  const char* german;
  const char* italian;
  const char* french;
};

// A command (id > 0), a separator (id 0, no submenu) or a popup (submenu).
struct Item {
  int32_t id = 0;
  Texts caption{"", "", "", ""};
  std::span<const Item> submenu{};
};

enum class Shown { always, before2008, from2008, from1998to2000 };
enum class Role { documentWindow, edit, plugins, window, other };

struct TopMenu {
  Texts caption;
  Shown shown;
  Role role;
  std::span<const Item> items;
};

inline constexpr int32_t kFirstPluginCommandId = 20001;

inline constexpr Item kDocumentWindowItems[] = {
    {1951, {"&Restore", "&Wiederherstellen", "&Ripristina", "&Restaurer"}},
    {1952, {"&Close", "&Schlie\xDF" "en", "&Chiudi", "&Fermer"}},
};
inline constexpr Item kFileItems[] = {
    {1001, {"&Open...", "\xD6" "&ffnen...", "&Apri...", "&Ouvrir..."}},
    {1002, {"&Save", "&Speichern", "&Salva", "&Enregistrer"}},
    {},
    {1003, {"&Print...", "&Drucken...", "S&tampa...", "&Imprimer..."}},
    {},
    {1004, {"E&xit", "&Beenden", "&Esci", "&Quitter"}},
};
inline constexpr Item kEditItems[] = {
    {1101, {"&Undo", "&R\xFC" "ckg\xE4" "ngig", "&Annulla", "&Annuler"}},
    {1102, {"&Redo", "&Wiederholen", "&Ripeti", "&R\xE9" "tablir"}},
    {},
    {1103, {"&Copy", "&Kopieren", "&Copia", "&Copier"}},
    {1104, {"&Paste", "&Einf\xFC" "gen", "&Incolla", "C&oller"}},
    {1105, {"Select &All", "&Alles ausw\xE4" "hlen", "Seleziona &tutto", "&Tout s\xE9" "lectionner"}},
};
inline constexpr Item kUtilitiesItems[] = {
    {1501, {"&Transpose...", "&Transponieren...", "&Trasponi...", "&Transposer..."}},
};
inline constexpr Item kViewItems[] = {
    {1201, {"&Scroll View", "&Scroll-Ansicht", "Vista a &scorrimento", "&D\xE9" "filement"}},
    {1202, {"&Page View", "&Seitenansicht", "Vista &pagina", "&Page"}},
};
inline constexpr Item kOptionsItems[] = {
    {1301, {"Document &Options...", "&Dokument-Optionen...", "&Opzioni documento...", "&Options de document..."}},
};
inline constexpr Item kMidiItems[] = {
    {1401, {"MIDI &Setup...", "MIDI-&Setup...", "&Impostazioni MIDI...", "&Configuration MIDI..."}},
};
inline constexpr Item kMiscellaneousPlugins[] = {
    {2001, {"Cross-Staff Notes...", "Cross-Staff Notes...", "Cross-Staff Notes...", "Cross-Staff Notes..."}},
    {2002, {"Global Staff Attributes...", "Global Staff Attributes...", "Global Staff Attributes...",
            "Global Staff Attributes..."}},
};
inline constexpr Item kPluginItems[] = {
    {0, {"Miscellaneous", "Miscellaneous", "Miscellaneous", "Miscellaneous"}, kMiscellaneousPlugins},
};
inline constexpr Item kToolsItems[] = {
    {1601, {"&Selection", "&Auswahl", "&Selezione", "&S\xE9" "lection"}},
};
inline constexpr Item kWindowItems[] = {
    {1701, {"&Playback Controls", "&Wiedergabe-Steuerung", "Controlli di &riproduzione", "Contr\xF4" "les de &lecture"}},
    {1702, {"&Main Tool Palette", "&Hauptwerkzeugpalette", "Tavolozza &principale", "Palette d'&outils principale"}},
};
inline constexpr Item kHelpItems[] = {
    {1801, {"&User Manual...", "&Handbuch...", "&Manuale utente...", "&Manuel de l'utilisateur..."}},
};
inline constexpr Item kMassEditItems[] = {
    {1901, {"Change &Note Durations...", "&Notenwerte \xE4" "ndern...", "Modifica &durate...",
            "Modifier les &dur\xE9" "es..."}},
};

// The menu bar from left to right.
inline constexpr TopMenu kTopMenus[] = {
    {{"", "", "", ""}, Shown::before2008, Role::documentWindow, kDocumentWindowItems},
    {{"&File", "&Datei", "&File", "&Fichier"}, Shown::always, Role::other, kFileItems},
    {{"&Edit", "&Bearbeiten", "&Modifica", "&\xC9" "dition"}, Shown::always, Role::edit, kEditItems},
    {{"&Utilities", "E&xtras", "&Utilit\xE0", "&Utilitaires"}, Shown::from2008, Role::other, kUtilitiesItems},
    {{"&View", "&Ansicht", "&Visualizzazione", "&Affichage"}, Shown::always, Role::other, kViewItems},
    {{"&Options", "&Optionen", "&Opzioni", "&Options"}, Shown::before2008, Role::other, kOptionsItems},
    {{"&Document", "&Dokument", "&Documento", "&Document"}, Shown::from2008, Role::other, kOptionsItems},
    {{"&MIDI", "&MIDI", "&MIDI", "&MIDI"}, Shown::from1998to2000, Role::other, kMidiItems},
    {{"MIDI/&Audio", "MIDI/&Audio", "MIDI/&Audio", "MIDI/&Audio"}, Shown::from2008, Role::other, kMidiItems},
    {{"Plug-&ins", "Plug-&ins", "Plug-&ins", "Plug-&ins"}, Shown::always, Role::plugins, kPluginItems},
    {{"&Tools", "&Werkzeuge", "&Strumenti", "&Outils"}, Shown::from2008, Role::other, kToolsItems},
    {{"&Window", "&Fenster", "F&inestra", "&Fen\xEA" "tre"}, Shown::always, Role::window, kWindowItems},
    {{"&Help", "&Hilfe", "&?", "&?"}, Shown::always, Role::other, kHelpItems},
};

// The menu of the Mass Edit tool (called Bewegen in German Finale).
inline constexpr TopMenu kMassEditMenu = {
    {"&Mass Edit", "&Bewegen", "Modifica in &massa", "&Filtre"}, Shown::always, Role::other, kMassEditItems};

}  // namespace simhost::finale_menus
