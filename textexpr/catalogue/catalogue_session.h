#pragma once
// What the text expression catalogue needs from the program around it beyond the
// host's records: the host's release year, the open document's name, and the
// message routines (a message, a Yes/No question) in the session language.
#include <cstdint>
#include <string>

namespace textexpr {

class CatalogueSession {
 public:
  virtual ~CatalogueSession() = default;
  virtual int32_t versionYear() const = 0;
  // The name of the open document; a new name makes the catalogue stale.
  virtual std::string documentName() const = 0;
  // Texts are Windows-1252; the routine shows the one of the session language.
  virtual void showMessage(const std::string& english, const std::string& german) = 0;
  // True for Yes.
  virtual bool askYesNo(const std::string& english, const std::string& german) = 0;
};

}  // namespace textexpr
