// The numbered messages and the message titles, English and German.
// Windows-1252; German letters are written as escapes (e.g. "\xFC" for u-umlaut).
// "%1" and "%2" stand for numbers the caller supplies.
#include "framework/message_table.h"

namespace framework {
namespace {

// Index = message id.
const BilingualText kMessages[kMessageSlots] = {
    /*  0 */ {"", ""},
    /*  1 */ {"", ""},
    /*  2 */ {"Nonlinear key signatures are not supported",
              "Nichlineare Tonarten werden nicht unterst\xFCtzt"},
    /*  3 */ {"Canceled - you may have to use UNDO to restore the original state.",
              "Abgebrochen - es kann notwendig sein, den Befehl 'Widerrufen' zu verwenden, um den urspr\xFCnglichen Zustand wiederherzustellen."},
    /*  4 */ {"Please be sure that your current document is saved. All files that you select are closed unconditionally after printing!",
              "Bitte stellen Sie sicher, da\xDF Ihr aktuelles Dokument gespeichert ist. Alle zu druckenden Dateien werden danach geschlossen, ohne zu speichern!"},
    /*  5 */ {"Next, delete the measures by pressing the Delete key. Please ignore what the score looks like now, it will be fine after you've performed the measure deletion.",
              "Nun entfernen Sie die Takte durch Dr\xFC" "cken der Entf/Delete-Taste. Danach wird die Partitur wieder richtig aussehen."},
    /*  6 */ {"x",
              "y"},
    /*  7 */ {"System 0 is the global staff system for non-optimized systems and for scroll view.",
              "System 0 ist die globale Systemliste f\xFCr nicht-optimierte Systeme und f\xFCr die fortlaufende Ansicht"},
    /*  8 */ {"Some beat chart handles are out of order. Please apply Note Spacing!",
              "Einige Taktschlagtabellen-Eintr\xE4ge sind in falscher Reihenfolge. Bitte benutzen Sie das Ausrichten der Musik nach Noten!"},
    /*  9 */ {"With the option 'Enforce beat chart refresh' off, changes will sometimes not be displayed properly at first when you are modifying the leftmost displayed measure that has a beat chart. Use Undo & Redo once to refresh display or turn the option back on.",
              "Wenn die Option 'Taktschlagtabellen-Aktualisierung erzwingen' aus ist, werden die Ver\xE4nderungen manchmal nicht sofort ordentlich angezeigt, falls Sie den ersten sichtbaren Takt mit Taktschlagtabelle bearbeiten. Sie k\xF6nnen in dem Fall R\xFC" "ckg\xE4ngig & Wiederherstellen w\xE4hlen, um die Anzeige zu aktualisieren."},
    /* 10 */ {"I removed %1 extraneous beat chart handles.",
              "Es wurden %1 \xFC" "berfl\xFCssige Eintr\xE4ge in der Taktschlagtabelle entfernt."},
    /* 11 */ {"No region selected. Process the whole document?",
              "Es ist kein Bereich markiert. Soll das ganze Dokument bearbeitet werden?"},
    /* 12 */ {"Preprocessing finished. Please apply Finale's Note Spacing now, then click 'Go' again to do the postprocessing.",
              "Die Vorbereitungen sind abgeschlossen. Bitte verwenden Sie jetzt Finales Ausrichten der Musik nach Noten und klicken Sie dann auf Start, um die Nachbereitungen durchzuf\xFChren."},
    /* 13 */ {"The Part Distribution process will now be started. Please do not touch either mouse or keyboard until it has finished. Do not try to interrupt this complex process.",
              "Das Verteilen der Stimmen wird nun gestartet. Bitte ber\xFChren Sie solange weder Maus noch Tastatur, bis der Vorgang abgeschlossen ist. Versuchen Sie nicht, den Ablauf zu unterbrechen."},
    /* 14 */ {"The Part Distribution process has terminated. Note that if you want to undo the operation, you may have to issue many undo commands, so it is best to go into the Undo/Redo selection lists.",
              "Das Verteilen der Stimmen ist beendet. Falls Sie den Vorgang r\xFC" "ckg\xE4ngig machen m\xF6" "chten, m\xFCssen Sie den Befehl 'R\xFC" "ckg\xE4ngig' mehrmals verwenden. Am besten gehen Sie daf\xFCr in die 'Widerrufen-Liste'."},
    /* 15 */ {"The New Spacing process will now be started. Please do not touch either mouse or keyboard until it has finished. Do not try to interrupt this process.",
              "Das Neue Ausrichten wird nun gestartet. Bitte ber\xFChren Sie solange weder Maus noch Tastatur, bis der Vorgang abgeschlossen ist. Versuchen Sie nicht, den Ablauf zu unterbrechen."},
    /* 16 */ {"The New Spacing process has successfully terminated. Note that if you want to undo the operation, you may have to issue several undo commands, so it is best to go into the Undo/Redo selection lists.",
              "Das Neue Ausrichten ist beendet. Falls Sie den Vorgang r\xFC" "ckg\xE4ngig machen m\xF6" "chten, m\xFCssen Sie den Befehl 'R\xFC" "ckg\xE4ngig' mehrmals verwenden. Am besten gehen Sie daf\xFCr in die 'Widerrufen-Liste'."},
    /* 17 */ {"You may have to switch to scroll view and back to page view to make all changes visible.",
              "Sie m\xFCssen m\xF6glicherweise zur fortlaufenden Ansicht und wieder zur\xFC" "ck zur Seitenansicht wechseln, um die \xC4nderungen sichtbar zu machen."},
    /* 18 */ {"Noctavo can now remap the NumLock key within Speedy Entry to be used as backspace in order to turn notes into rests. This can be very convenient when not using a MIDI keyboard. Would you like to try this new feature?",
              "Eine neue Funktion kann innerhalb der Schnellen Eingabe die NumLock-Taste als Korrekturtaste umbelegen, um Noten in Pausen zu \xE4ndern. M\xF6" "chten Sie das ausprobieren?"},
    /* 19 */ {"This plug-in may not work with fonts other than Engraver.",
              "Dieser Plug-In funktioniert wahrscheinlich nur mit der Schriftart Engraver."},
    /* 20 */ {"The number of changes was set to a high value (>30). This will create many MIDI events which can have ill effects on playback. Are you sure?",
              "Die Anzahl der \xC4nderungen pro Viertelnote ist auf einen hohen Wert gesetzt worden (>30). Das erzeugt viele MIDI-Events, was die Wiedergabe beeintr\xE4" "chtigen kann. Sind Sie sicher?"},
    /* 21 */ {"The layer for the invisible playback notes, layer %1, is not empty (it might contain playback notes from previously running this plug-in). Click Yes to delete and overwrite existing notes in the complete measure(s) in that layer; click No to use layer %2 instead.",
              "Die Ebene f\xFCr die Wiedergabenoten, Ebene %1, ist nicht leer (vielleicht enth\xE4lt sie bereits Noten von vorheriger Anwendung dieses Plug-Ins). W\xE4hlen Sie Ja, um existierende Noten in der Ebene ganztaktig zu l\xF6schen und zu \xFC" "berschreiben; w\xE4hlen Sie Nein, um stattdessen Ebene %2 zu benutzen"},
    /* 22 */ {"The layer for the invisible playback notes, layer %1, is not empty (it might contain playback notes from previously running this plug-in). Click Yes to delete and overwrite existing notes in the complete measure(s) in that layer; click No to cancel the operation.",
              "Die Ebene f\xFCr die Wiedergabenoten, Ebene %1, ist nicht leer (vielleicht enth\xE4lt sie bereits Noten von vorheriger Anwendung dieses Plug-Ins). W\xE4hlen Sie Ja, um existierende Noten in der Ebene ganztaktig zu l\xF6schen und zu \xFC" "berschreiben; w\xE4hlen Sie Nein, um den Vorgang abzubrechen."},
    /* 23 */ {"No region selected. Would you like to have the operation start at the beginning of the file?",
              "Kein Bereich ausgew\xE4hlt. Soll die Bearbeitung ab dem Beginn der Datei geschehen?"},
    /* 24 */ {"No region selected. Would you like to scale all staves?",
              "Kein Bereich angew\xE4hle. Sollen alle Systeme skaliert werden?"},
    /* 25 */ {"", ""},
    /* 26 */ {"", ""},
    /* 27 */ {"", ""},
    /* 28 */ {"", ""},
    /* 29 */ {"", ""},
    /* 30 */ {"", ""},
    /* 31 */ {"", ""},
    /* 32 */ {"", ""},
    /* 33 */ {"", ""},
    /* 34 */ {"", ""},
    /* 35 */ {"", ""},
    /* 36 */ {"", ""},
    /* 37 */ {"", ""},
    /* 38 */ {"", ""},
    /* 39 */ {"", ""},
    /* 40 */ {"", ""},
    /* 41 */ {"", ""},
    /* 42 */ {"", ""},
    /* 43 */ {"", ""},
    /* 44 */ {"", ""},
    /* 45 */ {"", ""},
    /* 46 */ {"", ""},
    /* 47 */ {"", ""},
    /* 48 */ {"", ""},
    /* 49 */ {"", ""},
};

// Index = title id; 0 and empty titles stand for the default title.
const BilingualText kTitles[kTitleSlots] = {
    /* 0 */ {"", ""},
    /* 1 */ {"Explorer for Text Expressions", "Explorer f\xFCr Vortragsbezeichnungen"},
    /* 2 */ {"Noctavo Keyboard Remapper", "Noctavo Tastaturumbelegung"},
    /* 3 */ {"nvsort.lst not found", "nvsort.lst konnte nicht gefunden werden"},
    /* 4 */ {"ERROR - Sorting aborted", "FEHLER - Sortieren abgebrochen"},
    /* 5 */ {"", ""},
    /* 6 */ {"One measure not processed", "Ein Takt wurde nicht verarbeitet"},
    /* 7 */ {"Noctavo Beat Chart Optimizer", "Noctavo Optimierer f\xFCr Taktschlagtabellen"},
    /* 8 */ {"NV Staff List Manager", "Noctavo Systemlisten-Manager"},
    /* 9 */ {"NV New Spacing", "NV Neue Ausrichtung"},
};

}  // namespace

// Bounds-checked lookup: a negative id, or one at or beyond kMessageSlots, yields a pair of empty
// texts instead of indexing outside the table. For an in-range id, any "%1" or "%2" is left in the
// text for the caller to replace.
BilingualText numberedMessage(int id) {
  return id >= 0 && id < kMessageSlots ? kMessages[id] : BilingualText{"", ""};
}

// The same bounds rule as numberedMessage, applied to kTitleSlots.
BilingualText messageTitle(int id) {
  return id >= 0 && id < kTitleSlots ? kTitles[id] : BilingualText{"", ""};
}

}  // namespace framework
