// The work of /create: customize the two task templates beside the program, save them in place
// and have the task tool register them (the product's task only when "Autostart" allows it).
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "driver/Driver.h"
#include "driver/platform/WindowsCommandLine.h"
#include "xml/document/XmlDocument.h"
#include "xml/encoding/Encodings.h"
#include "xml/io/Streams.h"

namespace taskhelper {

namespace {

// One value written into a template: the child ChildName of the element at Path.
struct TTemplateEdit {
  const char* Path;
  const char* ChildName;
  enum { DomainUser, Command } Value;
};

constexpr TTemplateEdit kProductEdits[] = {
    {"/Task/RegistrationInfo", "Author", TTemplateEdit::DomainUser},
    {"/Task/Triggers/LogonTrigger", "UserId", TTemplateEdit::DomainUser},
    {"/Task/Principals/Principal", "UserId", TTemplateEdit::DomainUser},
    {"/Task/Actions/Exec", "Command", TTemplateEdit::Command},
};

constexpr TTemplateEdit kCompanionEdits[] = {
    {"/Task/RegistrationInfo", "Author", TTemplateEdit::DomainUser},
    {"/Task/Principals/Principal", "UserId", TTemplateEdit::DomainUser},
    {"/Task/Actions/Exec", "Command", TTemplateEdit::Command},
};

// A template the helper cannot edit faithfully (its markup is damaged, an element it must write
// is missing, or its encoding cannot hold what it must write): nothing is saved and the run ends.
class ETemplateError : public xml::Exception {
 public:
  using xml::Exception::Exception;
  const char* ClassName() const noexcept override { return "ETemplateError"; }
};

ETemplateError TemplateError(const std::string& AFileName, const std::string& AProblem) {
  return ETemplateError("The task template \"" + AFileName + "\" " + AProblem);
}

std::u16string Quoted(const std::u16string& AText) {
  return u"\"" + AText + u"\"";
}

// Notes the first warning or failure a document posts while it is watched.
class TFirstProblem {
 public:
  explicit TFirstProblem(xml::TXmlDocument& ADocument) : FDocument(ADocument) {
    FDocument.SetOnDebugOut(
        [this](xml::TObject*, xml::TWarnStyle AStyle, const xml::Utf8String& AMessage) {
          if (AStyle >= xml::wsWarn && FMessage.empty()) FMessage = AMessage;
        });
  }
  ~TFirstProblem() { FDocument.SetOnDebugOut(nullptr); }
  TFirstProblem(const TFirstProblem&) = delete;
  TFirstProblem& operator=(const TFirstProblem&) = delete;

  const std::string& Message() const { return FMessage; }

 private:
  xml::TXmlDocument& FDocument;
  std::string FMessage;
};

// Saves ADocument over AFileName only when the file would say what the document holds, and
// only when this process could have written the file in place: a save swaps a new file in, which
// would replace a template the process may not write (its owner's file by one of its own) and
// leave a hard link to the template with the old content.
//
// A save posts a warning when the file's encoding cannot hold a character (it writes "?" in its
// place, so a task would be registered for a user that does not exist) and a failure when it
// cannot write the encoding at all (it writes nothing, so the old template would be registered).
// The form is built in memory first, so such a template is refused before its file is touched.
void SaveTemplate(IPlatform& APlatform, xml::TXmlDocument& ADocument, const std::u16string& APath) {
  const std::string FileName = xml::xmlUtf16ToUtf8(APath);
  switch (APlatform.RewriteObstacle(APath)) {
    case TRewriteObstacle::NotWritable:
      throw TemplateError(FileName, "cannot be saved: this process may not write it");
    case TRewriteObstacle::OtherNames:
      throw TemplateError(FileName,
                          "cannot be saved: it has other names (hard links), which would keep "
                          "the old content");
    case TRewriteObstacle::None:
      break;
  }
  {
    TFirstProblem Problem(ADocument);
    xml::TFastMemStream Trial(64 * 1024);
    ADocument.SaveToStream(Trial);
    if (!Problem.Message().empty())
      throw TemplateError(FileName, "cannot be saved in its own encoding: " + Problem.Message());
  }
  // What an earlier save left when its process was ended before the swap is of no more use.
  APlatform.RemoveStaleSaveFiles(APath);
  ADocument.SaveToFile(FileName);
}

// The first message of a load without the place the message names itself ("... at line 38 (pos
// 1234)", counting lines from 0), which the report gives once, counting from 1 as editors do.
std::string WithoutOwnPlace(const xml::TXmlLoadMessage& AMessage) {
  const std::string& Text = AMessage.Text;
  for (const char* Unit : {" (pos ", " (streampos "}) {
    const std::string Place = " at line " + std::to_string(AMessage.Line - 1) + Unit;
    const size_t At = Text.rfind(Place);
    if (At != std::string::npos && Text.back() == ')' &&
        Text.find_first_not_of("0123456789", At + Place.size()) == Text.size() - 1)
      return Text.substr(0, At);
  }
  const std::string Place = " at pos " + std::to_string(AMessage.Position);
  if (Text.size() > Place.size() && Text.ends_with(Place))
    return Text.substr(0, Text.size() - Place.size());
  return Text;
}

// Refuses a template the loader had to repair or could not read to its end: saved, it would
// hold the repaired or cut-short tree, and registered, a task its author never wrote (or the
// task tool would reject it after the old task was deleted).
void RefuseUnfaithfulLoad(const xml::TXmlDocument& ADocument, const std::string& AFileName) {
  const xml::TXmlLoadSummary& Load = ADocument.LastLoad();
  if (Load.Clean()) return;
  throw TemplateError(AFileName, "cannot be read as written (line " +
                                     std::to_string(Load.FirstProblem.Line) +
                                     "): " + WithoutOwnPlace(Load.FirstProblem));
}

// Whether the character at AText[AIndex] cannot stand in a template's text: a control character
// other than tab and line feed (XML has no form at all for most of them, and a carriage return
// would be read back as a line end), a lone surrogate, U+FFFE or U+FFFF. ALength is set to the
// character's length in UTF-16 units.
bool IsUnwritable(const std::u16string& AText, size_t AIndex, size_t& ALength) {
  const char16_t C = AText[AIndex];
  ALength = 1;
  if (C >= 0xD800 && C <= 0xDBFF && AIndex + 1 < AText.size() && AText[AIndex + 1] >= 0xDC00 &&
      AText[AIndex + 1] <= 0xDFFF) {
    ALength = 2;
    return false;
  }
  return (C < 0x20 && C != u'\t' && C != u'\n') || (C >= 0xD800 && C <= 0xDFFF) || C == 0xFFFE ||
         C == 0xFFFF;
}

std::string CodePointName(char16_t AUnit) {
  char Name[16];
  std::snprintf(Name, sizeof Name, "U+%04X", static_cast<unsigned>(AUnit));
  return Name;
}

// Refuses, before anything is touched, a value that would reach the templates or the task tool
// garbled. AWhat names it in the report, which shows each character it cannot hold as <U+XXXX>.
void RefuseUnwritable(const char* AWhat, const std::u16string& AText) {
  std::u16string Shown;
  std::string First;
  for (size_t I = 0, Length = 1; I < AText.size(); I += Length) {
    if (!IsUnwritable(AText, I, Length)) {
      Shown.append(AText, I, Length);
      continue;
    }
    const std::string Name = CodePointName(AText[I]);
    if (First.empty()) First = Name;
    Shown += u"<" + xml::xmlUtf8ToUtf16(Name) + u">";
  }
  if (First.empty()) return;
  throw ETemplateError(std::string(AWhat) + " \"" + xml::xmlUtf16ToUtf8(Shown) +
                       "\" cannot be written into a task template: it holds " + First +
                       ", a character a template cannot hold");
}

}  // namespace

void TDriver::SetProgramDirAndUser() {
  FDomainUser = FLogonDomain + u"\\" + FLogonUserName;
  const std::u16string Module = FPlatform.ModuleFileName();
  // The folder is everything up to the last delimiter (or a drive colon).
  const size_t Cut = Module.find_last_of(kPathDelimiter == u'\\' ? u"\\:" : u"/");
  FProgramDir = Cut == std::u16string::npos ? std::u16string() : Module.substr(0, Cut + 1);
  if (FProgramDir.empty() || FProgramDir.back() != kPathDelimiter) FProgramDir += kPathDelimiter;
}

void TDriver::CustomizeTemplate(const std::u16string& AFileName, bool AIsProduct) {
  const std::u16string ExeName = AIsProduct ? u"quorvane.exe" : u"tvk.exe";
  const std::u16string Path = FProgramDir + AFileName;
  const std::string FileName = xml::xmlUtf16ToUtf8(Path);

  std::unique_ptr<xml::TXmlDocument> Document = xml::TXmlDocument::Create();
  Document->SetXmlFormat(xml::xfReadable);
  Document->SetExternalEncoding(xml::seUTF16LE);
  // Read whole by the platform, which refuses what is no regular file and says why a read failed.
  xml::TStringStream Content(FPlatform.ReadFileContent(Path));
  Document->LoadFromStream(Content);
  RefuseUnfaithfulLoad(*Document, FileName);

  // Find every element first, so that a template missing one is left exactly as it was.
  const std::span<const TTemplateEdit> Edits =
      AIsProduct ? std::span<const TTemplateEdit>(kProductEdits)
                 : std::span<const TTemplateEdit>(kCompanionEdits);
  std::vector<xml::TXmlNode*> Targets;
  for (const TTemplateEdit& Edit : Edits) {
    xml::TXmlNode* Root = Document->Root();
    xml::TXmlNode* Found = Root ? Root->FindNode(Edit.Path) : nullptr;
    xml::TXmlNode* Child = Found ? Found->NodeByName(Edit.ChildName) : nullptr;
    if (!Child)
      throw TemplateError(
          FileName, std::string("has no element \"") + Edit.Path + "/" + Edit.ChildName + "\"");
    Targets.push_back(Child);
  }
  for (size_t I = 0; I < Targets.size(); ++I) {
    const std::u16string Value =
        Edits[I].Value == TTemplateEdit::DomainUser ? FDomainUser : Quoted(FProgramDir + ExeName);
    Targets[I]->SetValue(xml::xmlUtf16ToUtf8(Value));
  }
  SaveTemplate(FPlatform, *Document, Path);
}

void TDriver::CreateTasks() {
  // The user and the folder go into both templates: one that would arrive garbled stops the run
  // before anything is touched.
  SetProgramDirAndUser();
  RefuseUnwritable("The user", FDomainUser);
  RefuseUnwritable("The program folder", FProgramDir);

  const bool ProductWanted =
      !FSettings->ValueExists(kAutostartValue) || FSettings->ReadInteger(kAutostartValue) != 0;
  if (ProductWanted) {
    SetProgramDirAndUser();
    CustomizeTemplate(u"synctask.xml", /*AIsProduct=*/true);
    if (TaskToolExists()) LaunchTaskTool(u"/delete /tn Quorvane /f");
    if (TaskToolExists()) {
      FSettings->WriteInteger(kAutostartValue, 1);
      LaunchTaskTool(u"/create /xml " + AlwaysQuotedWindowsArgument(FProgramDir + u"synctask.xml") +
                     u" /tn " + ProductTaskArgument());
      FPlatform.Sleep(1000);
      LaunchTaskTool(u"/run /tn " + ProductTaskArgument());
    }
  }
  SetProgramDirAndUser();
  CustomizeTemplate(u"tvk.xml", /*AIsProduct=*/false);
  if (TaskToolExists())
    LaunchTaskTool(u"/create /xml " + AlwaysQuotedWindowsArgument(FProgramDir + u"tvk.xml") +
                   u" /tn TVK");
}

}  // namespace taskhelper
