#include "picker/Unit1.h"

#include "classlib/application.h"
#include "classlib/exceptions.h"
#include "classlib/params.h"
#include "classlib/sysutils.h"
#include "classlib/waits.h"
#include "history/query_history.h"
#include "hostlink/host_control.h"
#include "picker/run_identity.h"
#include "picker/shortcut_key.h"
#include "winsys.h"

Ttobrel *tobrel = nullptr;

namespace {

constexpr DWORD kKeyWaitMs = 1000;

}  // namespace

Ttobrel::Ttobrel(TComponent *AOwner)
    : TForm(AOwner, ProgramFormClass), PopupMenu1(new TPopupMenu(this)) {
  Left = 192;
  Top = 133;
  Width = 112;
  Height = 64;
  Caption = "tobrel";
  Font.Charset = SHIFTJIS_CHARSET;
  Font.Height = -12;
  // ＭＳ Ｐゴシック, in code page 932
  Font.Name = "\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";
  PixelsPerInch = 96;
  // The rest of the form's settings, which this class library has nothing
  // to act on:
  //   Color = clBtnFace;         the window class paints with the button face
  //   Font.Color = clWindowText;
  //   Font.Style = [];
  //   OldCreateOrder = false;    OnCreate runs once construction has finished
  //   TextHeight = 12;
  //   PopupMenu1->AutoHotkeys = maManual;  captions never get access-key markers
  OnCreate = Handler(this, &Ttobrel::FormCreate);
  Application->OnException = Handler(this, &Ttobrel::AppException);
}

void Ttobrel::FormCreate(TObject * /*Sender*/) {
  POINT Point = PopupPoint();
  // Before the capture: the other run's query reaches the history first,
  // and its form is gone before the foreground is read.
  OtherRuns.CloseTheirMenus();

  if (!ActivateHost() || !WaitForHotkeyRelease()) {
    EndWithoutMenu();
    return;
  }
  // A run asked while it waited for its turn never presses Alt+K either.
  // The form's window is made while the host moves its focus: nothing
  // before Alt+K waits for it.
  std::optional<AnsiString> Captured =
      CaptureQueryText(CaptureLockName, Handler(this, &Ttobrel::GiveWayAtItsTurn),
                       Handler(this, &Ttobrel::MakeWindow));
  if (!Captured) {
    EndWithoutMenu();
    return;
  }
  const AnsiString &QueryText = *Captured;
  AddWordEntries(QueryText);
  AddEntry("-", false, nullptr);

  THistoryRead Read = OpenHistory(HistoryLockName, HistorySavesName);
  PromoteQuery(QueryText);
  AddHistoryEntries();
  TrimHistory();

  // A run that was stopped or busy when asked finds the request only now:
  // its menu would take the foreground from the later run's capture.
  if (!OtherRuns.GiveWayIfAsked()) ShowMenu(Point);

  Application->ShowMainForm = false;
  SaveHistory(HistoryLockName, Read, QueryText);
  Application->Terminate();
}

POINT Ttobrel::PopupPoint() {
  POINT Point;
  if (ParamCount() == 2) {
    Point.x = StrToInt(ParamStr(1));
    Point.y = StrToInt(ParamStr(2));
  } else {
    GetCursorPos(&Point);
  }
  return Point;
}

// Alt+K pressed while the user still holds the hotkey that started the
// program reaches the host as another combination, which it ignores, and
// the wrong field would be read. False when the keys are still down after
// about a second by the clock, or a later run, started by the same keys
// repeating, asked this one to give way meanwhile.
bool Ttobrel::WaitForHotkeyRelease() {
  // A request that came while this run was still asking the others is
  // taken first, keys held or not: a run asked never presses Alt+K.
  const bool Over =
      WaitUntil(kKeyWaitMs, [this] { return OtherRuns.GiveWayIfAsked() || !ModifierKeysDown(); });
  return Over && !OtherRuns.GaveWay();
}

// Nothing of the host was read, and at most Alt+K pressed: its fields and
// the history stay as they are. Unless a later run took over, the user
// learns why, from an error box for a host out of this program's reach,
// else by a sound, as Windows sounds a key that cannot act. With the form
// not to be shown, the message loop ends by itself.
void Ttobrel::EndWithoutMenu() {
  if (!OtherRuns.GaveWay()) {
    ExplainUnreachableHost();
    MessageBeep(MB_ICONWARNING);
  }
  Application->ShowMainForm = false;
}

void Ttobrel::GiveWayAtItsTurn(TObject * /*Sender*/, bool &GivesWay) {
  GivesWay = OtherRuns.GiveWayIfAsked();
}

void Ttobrel::MakeWindow(TObject * /*Sender*/) {
  Handle();
  OtherRuns.MakeRunWindow();
}

// Later runs ask a run by its run window: made before the box, it answers
// them no at once, where without it they would wait for this run to end
// for as long as the box stays open.
void Ttobrel::AppException(TObject * /*Sender*/, const std::exception &Error) {
  OtherRuns.MakeRunWindow();
  Application->ShowException(Error);
}

void Ttobrel::CreateWnd() {
  TForm::CreateWnd();
  GiveShortcutKeyBack(Handle());
}

// One entry per piece between single-byte spaces, in text order; always at
// least one.
void Ttobrel::AddWordEntries(const AnsiString &QueryText) {
  AnsiString Rest = QueryText;
  do {
    size_t Cut = AnsiPos(" ", Rest);
    if (Cut == 0) Cut = Rest.size() + 1;
    AddEntry(Rest.substr(0, Cut - 1), false, Handler(this, &Ttobrel::NewItemPopClick));
    Rest.erase(0, Cut);
  } while (!Rest.empty());
}

void Ttobrel::AddHistoryEntries() {
  for (int i = 0; i < History->Count(); i++)
    AddEntry(History->Strings(i), true, Handler(this, &Ttobrel::NewItemPopClick));
}

void Ttobrel::AddEntry(const AnsiString &Text, bool IsRadio, TNotifyEvent Action) {
  TMenuItem *NewItem = new TMenuItem(this);
  NewItem->Caption = Text;
  NewItem->RadioItem = IsRadio;
  NewItem->OnClick = std::move(Action);
  PopupMenu1->Items->Add(NewItem);
}

// A popup menu closes on a click outside it only while its owner's thread
// has the foreground.
void Ttobrel::ShowMenu(POINT Point) {
  SetForegroundWindow(Handle());
  PopupMenu1->Popup(Point.x, Point.y);
}

void Ttobrel::NewItemPopClick(TObject *Sender) {
  TMenuItem *Chosen = As<TMenuItem>(Sender);
  Chosen->SetChecked(!Chosen->Checked());
  for (int i = 0; i < PopupMenu1->Items->Count(); i++) {
    TMenuItem *Item = PopupMenu1->Items->Items(i);
    if (Item->Checked()) ReplaceTargetText(Item->Caption);
  }
}
