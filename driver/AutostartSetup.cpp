// The work of /create: customize the two task templates beside the program, save them in place
// and have the task tool register them (the product's task only when "Autostart" allows it).
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "driver/Driver.h"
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

// Saves ADocument over AFileName only when the file would say what the document holds. A save
// posts a warning when the file's encoding cannot hold a character (it writes "?" in its place,
// so a task would be registered for a user that does not exist) and a failure when it cannot
// write the encoding at all (it writes nothing, so the old template would be registered). The
// form is built in memory first, so such a template is refused before its file is touched.
void SaveTemplate(xml::TXmlDocument& ADocument, const std::string& AFileName) {
  {
    TFirstProblem Problem(ADocument);
    xml::TFastMemStream Trial(64 * 1024);
    ADocument.SaveToStream(Trial);
    if (!Problem.Message().empty())
      throw TemplateError(AFileName, "cannot be saved in its own encoding: " + Problem.Message());
  }
  ADocument.SaveToFile(AFileName);
}

// Refuses a template the loader had to repair or could not read to its end: saved, it would
// hold the repaired or cut-short tree, and registered, a task its author never wrote (or the
// task tool would reject it after the old task was deleted).
void RefuseUnfaithfulLoad(const xml::TXmlDocument& ADocument, const std::string& AFileName) {
  const xml::TXmlLoadSummary& Load = ADocument.LastLoad();
  if (Load.Clean()) return;
  throw TemplateError(AFileName, "cannot be read as written (line " +
                                     std::to_string(Load.FirstProblem.Line) +
                                     "): " + Load.FirstProblem.Text);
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
  const std::string FileName = xml::xmlUtf16ToUtf8(FProgramDir + AFileName);

  std::unique_ptr<xml::TXmlDocument> Document = xml::TXmlDocument::Create();
  Document->SetXmlFormat(xml::xfReadable);
  Document->SetExternalEncoding(xml::seUTF16LE);
  Document->LoadFromFile(FileName);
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
  SaveTemplate(*Document, FileName);
}

void TDriver::CreateTasks() {
  const bool ProductWanted =
      !FSettings->ValueExists(kAutostartValue) || FSettings->ReadInteger(kAutostartValue) != 0;
  if (ProductWanted) {
    SetProgramDirAndUser();
    CustomizeTemplate(u"synctask.xml", /*AIsProduct=*/true);
    if (TaskToolExists()) LaunchTaskTool(u"/delete /tn Quorvane /f");
    if (TaskToolExists()) {
      FSettings->WriteInteger(kAutostartValue, 1);
      LaunchTaskTool(u"/create /xml " + Quoted(FProgramDir + u"synctask.xml") + u" /tn " +
                     ProductTaskName());
      FPlatform.Sleep(1000);
      LaunchTaskTool(u"/run /tn " + ProductTaskName());
    }
  }
  SetProgramDirAndUser();
  CustomizeTemplate(u"tvk.xml", /*AIsProduct=*/false);
  if (TaskToolExists())
    LaunchTaskTool(u"/create /xml " + Quoted(FProgramDir + u"tvk.xml") + u" /tn TVK");
}

}  // namespace taskhelper
