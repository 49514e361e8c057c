#pragma once
// The system clipboard, behind an interface; a memory one serves tests and headless runs.

#include <memory>
#include <string>

namespace Engine {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::string GetText() = 0;
    virtual void SetText(const std::string& text) = 0;

    /// The installed clipboard (a memory clipboard until one is installed).
    static Clipboard& Current();
    static void Install(std::unique_ptr<Clipboard> clipboard);
};

class MemoryClipboard : public Clipboard {
public:
    std::string GetText() override { return text; }
    void SetText(const std::string& value) override { text = value; }

private:
    std::string text;
};

}  // namespace Engine
