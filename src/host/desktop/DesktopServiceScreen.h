// DesktopServiceScreen: one game-service screen of the desktop host (sign-in, waiting room,
// leaderboard, achievements, invitations), drawn over the running scene the way the game's own dialogs are:
// a dimmed layer, the art kit's panel, a title, lines of text or rows, and text buttons. It is
// stacked modal on the scene's main layer, so the game under it takes no touches while it shows.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "ui/TouchSprite.h"
#include "ui/ZvLayer.h"

class DesktopServiceScreen : public ZvLayer {
 public:
  static constexpr const char* kName = "desktop_service_screen";
  static constexpr float kWidth = 420.0f;

  // A small text button at the right end of a row ("service_row_<row>_button_<index>").
  struct RowButton {
    std::string text;
    std::function<void()> action;
  };
  static constexpr std::size_t kMostRowButtons = 4;

  // One row of a list: left, middle and right texts; marked rows get a highlight, dimmed rows
  // are greyed; a row with a second line shows it smaller under the middle text. A row with an
  // action is a button: a click on it runs the action (after the click sound). A row's own
  // buttons take the place of its right text.
  struct Row {
    std::string left;
    std::string middle;
    std::string right;
    std::string below;
    bool marked = false;
    bool dimmed = false;
    std::function<void()> action;
    std::vector<RowButton> buttons;
  };

  static DesktopServiceScreen* create(const std::string& title);
  bool initWithTitle(const std::string& title);

  // A centred text under the title (may be changed while shown).
  void setMessage(const std::string& text);
  void setRows(const std::vector<Row>& rows);
  // A text button along the bottom; `action` runs when it is clicked (after the click sound).
  void addButton(const std::string& text, std::function<void()> action);
  // Lays the panel out for what was added and puts the screen over the running scene,
  // replacing any service screen shown before. False without a running scene.
  bool show();
  // Takes the screen away (it goes at the next scheduler tick).
  void close();
  bool isClosed() const { return m_closed; }

  const std::string& title() const { return m_title; }
  const std::string& message() const { return m_message; }
  const std::vector<Row>& rows() const { return m_rows; }

  // The service screen over the running scene, null when none is shown.
  static DesktopServiceScreen* current();

  bool onClick_button(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_row(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_rowButton(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);

 private:
  void layout();
  // Runs an action of this screen's after the click sound; the action may close the screen.
  void runAction(const std::function<void()>& action);

  std::string m_title;
  std::string m_message;
  std::vector<Row> m_rows;
  std::vector<std::pair<std::string, std::function<void()>>> m_buttons;
  ve::Node* m_panel = nullptr;
  ve::Label* m_messageLabel = nullptr;
  bool m_closed = false;
};
