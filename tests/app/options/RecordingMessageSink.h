#pragma once
// A message sink that records what the windows would have shown and answers prompts
// and file dialogs from a script.

#include "MessageSink.h"

#include <QStringList>

#include <optional>
#include <string>

namespace kestrune_test {

class RecordingMessageSink : public TMessageSink {
public:
    RecordingMessageSink() { ZtSetMessageSink(this); }
    ~RecordingMessageSink() override { ZtSetMessageSink(nullptr); }
    RecordingMessageSink(const RecordingMessageSink&) = delete;
    RecordingMessageSink& operator=(const RecordingMessageSink&) = delete;

    void ShowMessage(QWidget*, const QString& text) override { messages << text; }
    Answer AskYesNoCancel(QWidget*, const QString& text, const QString&) override
    {
        prompts << text;
        return answer;
    }
    std::optional<std::string> SaveFileName(QWidget*, const TFileDialogSpec&) override { return fileName; }
    std::optional<std::string> OpenFileName(QWidget*, const TFileDialogSpec&) override { return fileName; }

    QStringList messages;
    QStringList prompts;
    Answer answer = Answer::Cancel;
    std::optional<std::string> fileName;
};

}  // namespace kestrune_test
