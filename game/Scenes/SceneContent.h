#pragma once
// Keeps a scene's templates alive: the node trees that components clone from live outside the
// scene, so some scene node has to own them for as long as the scene lives.

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Node.h"

namespace Quorvel {

/// Owner of a scene's template trees; they are freed with the component when the scene ends.
class SceneContent : public Engine::Component {
public:
    SceneContent() = default;
    SceneContent(const SceneContent&) = delete;

    /// Creates an empty template root owned by this component and returns it.
    Engine::Node* CreateTemplate(const std::string& name);
    /// The owned template whose root is named name, or nullptr.
    Engine::Node* FindTemplate(const std::string& name) const;
    /// Number of owned templates.
    std::size_t TemplateCount() const { return templates.size(); }

private:
    std::vector<std::unique_ptr<Engine::Node>> templates;
};

}  // namespace Quorvel
