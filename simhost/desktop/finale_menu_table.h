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
// File > Export (Save Special) and File > Import: what the batch jobs reach by keys.
inline constexpr int32_t kSaveAsAudioCommand = 1011;
inline constexpr int32_t kImportMusicXmlCommand = 1016;
inline constexpr int32_t kFileOpenCommand = 1001;
inline constexpr int32_t kFilePrintCommand = 1003;
inline constexpr int32_t kFileCloseCommand = 1006;
inline constexpr Item kExportItems[] = {
    {kSaveAsAudioCommand, {"Save As &Audio File...", "Als &Audiodatei speichern...", "Salva come file &Audio...",
                           "Enregistrer comme fichier &Audio..."}},
    {1012, {"Save As &MIDI File...", "Als &MIDI-Datei speichern...", "Salva come file &MIDI...",
            "Enregistrer comme fichier &MIDI..."}},
};
inline constexpr Item kImportItems[] = {
    {kImportMusicXmlCommand, {"&MusicXML...", "&MusicXML...", "&MusicXML...", "&MusicXML..."}},
    {1017, {"MIDI &File...", "MIDI-&Datei...", "File &MIDI...", "Fichier &MIDI..."}},
};
// The File menu's first part, the same in every release: twelve choosable
// items, the Export submenu the tenth (Down ten times from the menu bar).
#define NV_FILE_MENU_START                                                                                     \
  {1005, {"&New...", "&Neu...", "&Nuovo...", "&Nouveau..."}},                                                  \
      {kFileOpenCommand, {"&Open...", "\xD6" "&ffnen...", "&Apri...", "&Ouvrir..."}},                           \
      {kFileCloseCommand, {"&Close", "&Schlie\xDF" "en", "&Chiudi", "&Fermer"}},                                \
      {1002, {"&Save", "&Speichern", "&Salva", "&Enregistrer"}},                                               \
      {1007, {"Save &As...", "Speichern &unter...", "Salva &con nome...", "Enregistrer &sous..."}}, {},          \
      {1008, {"Page Set&up...", "Seite &einrichten...", "&Imposta pagina...", "Mise en pa&ge..."}},            \
      {kFilePrintCommand, {"&Print...", "&Drucken...", "S&tampa...", "&Imprimer..."}},                          \
      {1009, {"Print Pre&view", "Seiten&vorschau", "&Anteprima di stampa", "&Aper\xE7" "u avant impression"}}, {}, \
      {1010, {"Save As &Template...", "Als &Vorlage speichern...", "Salva come &modello...",                    \
              "Enregistrer comme &mod\xE8" "le..."}},                                                           \
      {0, {"E&xport", "E&xportieren", "E&sporta", "E&xporter"}, kExportItems},                                  \
      {1013, {"Compile &PostScript Listing...", "&PostScript-Liste...", "Elenco &PostScript...",                 \
              "Liste &PostScript..."}},                                                                         \
      {1014, {"&Scan...", "&Scannen...", "&Scansione...", "&Num\xE9" "riser..."}}

// Before 2008: Import is the fourteenth choosable item.
inline constexpr Item kFileItems[] = {
    NV_FILE_MENU_START,
    {1015, {"E&xtract Parts...", "Stimmen Stimmen &auszielenausziehen...", "&Estrai parti...", "E&xtraire les parties..."}},
    {0, {"&Import", "&Importieren", "&Importa", "&Importer"}, kImportItems},
    {},
    {1004, {"E&xit", "&Beenden", "&Esci", "&Quitter"}},
};
// 2008 on: one more item before Import, which becomes the fifteenth.
inline constexpr Item kFileItems2008[] = {
    NV_FILE_MENU_START,
    {1015, {"E&xtract Parts...", "Stimmen Stimmen &auszielenausziehen...", "&Estrai parti...", "E&xtraire les parties..."}},
    {1018, {"Print &as PDF...", "Als P&DF drucken...", "Stampa come P&DF...", "Imprimer en P&DF..."}},
    {0, {"&Import", "&Importieren", "&Importa", "&Importer"}, kImportItems},
    {},
    {1004, {"E&xit", "&Beenden", "&Esci", "&Quitter"}},
};
#undef NV_FILE_MENU_START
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
    {{"&File", "&Datei", "&File", "&Fichier"}, Shown::before2008, Role::other, kFileItems},
    {{"&File", "&Datei", "&File", "&Fichier"}, Shown::from2008, Role::other, kFileItems2008},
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
