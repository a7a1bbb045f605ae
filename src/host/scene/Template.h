#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/core/Math.h"
#include "host/core/Node.h"

namespace host {

class Runtime;
class TemplateLibrary;

// A malformed template: the message names the file and the JSON path in it.
class TemplateError : public std::runtime_error {
  public:
    TemplateError(const std::string& file, const std::string& where, const std::string& what)
        : std::runtime_error(file + ": " + (where.empty() ? "/" : where) + ": " + what) {}
};

// Why a resource name may not be used, empty when it may: names are paths
// relative to the resources root and must stay inside it (not absolute, no
// ".." part, no NUL).
std::string ResourceNameProblem(std::string_view name);

// Where a value sits in a template file, as in "/children/0/components/1".
// Parts are shared with the enclosing path, so going one level deeper costs
// one small part; the text is only built when an error names it.
class JsonPath {
  public:
    JsonPath() = default;  // the file's root
    JsonPath Key(std::string_view key) const;
    JsonPath Index(size_t index) const;
    // "" for the root, else "/" and the parts joined by "/".
    std::string Text() const;

  private:
    struct Part;
    explicit JsonPath(std::shared_ptr<const Part> last) : last_(std::move(last)) {}
    std::shared_ptr<const Part> last_;
};

// A parsed template file: a node tree with components and their fields.
struct TemplateData {
    std::string name;  // resource path without extension, e.g. "Templates/Vehicle"
    nlohmann::json root;
};
using TemplateRef = std::shared_ptr<const TemplateData>;

// Builds components by type name.
class ComponentRegistry {
  public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    // A new component with the settings of `from` (one of the same type).
    using Copier = std::unique_ptr<Component> (*)(const Component& from);
    struct Entry {
        Factory make;
        // Set for types whose fields are copied rather than read again (see
        // RegisterCopyable); null when every instance reads its own.
        Copier copy = nullptr;
    };

    // Under the name the type declares once (`static constexpr
    // std::string_view kTypeName`, which its TypeName() returns too).
    template <class T>
    void Register() {
        Register<T>(std::string(T::kTypeName));
    }
    // Under another name: a stand-in for a shipped type, a test double.
    template <class T>
    void Register(const std::string& typeName) {
        factories_[typeName] = {[] { return std::make_unique<T>(); }, nullptr};
    }
    void Register(const std::string& typeName, Factory factory) {
        factories_[typeName] = {std::move(factory), nullptr};
    }
    // For a type whose fields only set its own plain values: making one and
    // reading its fields has no effect elsewhere and names no node, so a copy
    // of a component that read them is the same as reading them again. A
    // template then reads such a component's fields once and copies it for
    // every instance (one that names a node still reads them each time).
    template <class T>
    void RegisterCopyable() {
        static_assert(std::is_copy_constructible_v<T>);
        factories_[std::string(T::kTypeName)] = {
            [] { return std::make_unique<T>(); },
            [](const Component& from) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(from));
            }};
    }
    bool Has(const std::string& typeName) const { return factories_.count(typeName) > 0; }
    // What is registered under the name (null when nothing); it stays valid
    // while the registry lives, and registering the name again changes it in place.
    const Entry* Find(std::string_view typeName) const {
        auto it = factories_.find(typeName);
        return it == factories_.end() ? nullptr : &it->second;
    }
    std::unique_ptr<Component> Create(const std::string& typeName) const;
    // Every registered name, sorted.
    std::vector<std::string> Names() const;

  private:
    std::map<std::string, Entry, std::less<>> factories_;
};

// A node's or component's fields listed once, so reading one is a short scan
// instead of a search of the JSON object.
struct FieldIndex {
    std::vector<std::pair<std::string_view, const nlohmann::json*>> entries;
    explicit FieldIndex(const nlohmann::json& fields);
    const nlohmann::json* Find(std::string_view key) const;
};

// What a component sees of its template fields. Absent fields keep the
// component's own defaults; a field of the wrong shape is a TemplateError.
// Node and component references ({"node": "path/from/the/template/root"})
// resolve once the whole tree exists, before any Awake.
class FieldReader {
  public:
    // `file` names the template file in errors; references keep it.
    FieldReader(TemplateLibrary& library, std::shared_ptr<const std::string> file, JsonPath where,
                const nlohmann::json& fields, const FieldIndex* index = nullptr);
    FieldReader(TemplateLibrary& library, const std::string& file, JsonPath where,
                const nlohmann::json& fields)
        : FieldReader(library, std::make_shared<const std::string>(file), std::move(where),
                      fields) {}

    bool Has(std::string_view key) const;
    const nlohmann::json* Raw(std::string_view key) const;

    void Read(std::string_view key, bool& out) const;
    void Read(std::string_view key, int& out) const;
    void Read(std::string_view key, float& out) const;
    void Read(std::string_view key, std::string& out) const;
    void Read(std::string_view key, Vec2& out) const;
    void Read(std::string_view key, Vec3& out) const;
    // [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
    void Read(std::string_view key, Color& out) const;
    void Read(std::string_view key, std::vector<int>& out) const;
    void Read(std::string_view key, std::vector<std::string>& out) const;
    // {"template": "Templates/Passenger"}: the template, loaded now.
    void Read(std::string_view key, TemplateRef& out) const;

    void ReadNode(std::string_view key, Node*& out);
    void ReadNodes(std::string_view key, std::vector<Node*>& out);
    template <class T>
    void ReadComponent(std::string_view key, T*& out) {
        ReadNodeThen(key, [&out](Node* node, const Place& where) { out = FindOn<T>(node, where); });
    }
    template <class T>
    void ReadComponents(std::string_view key, std::vector<T*>& out) {
        ReadNodeListThen(key, [&out](std::vector<Node*> nodes, const Place& where) {
            out.clear();
            out.reserve(nodes.size());
            for (Node* node : nodes)
                out.push_back(FindOn<T>(node, where));
        });
    }

    // A nested object field, read by `read` with the same rules (references
    // included); nothing happens when the field is absent.
    void ReadObject(std::string_view key, const std::function<void(FieldReader&)>& read);
    // Each element of a list of objects, with its index.
    void ReadList(std::string_view key, const std::function<void(FieldReader&, size_t)>& read);
    // Number of elements of a list field (0 when absent).
    size_t ListSize(std::string_view key) const;

    [[noreturn]] void Fail(std::string_view key, const std::string& what) const;

    // Filled by the reader, run by the instantiation once the tree is built.
    using Resolver = std::function<void(Node* templateRoot)>;
    std::vector<Resolver>& Resolvers() { return resolvers_; }

  private:
    // A reference field: the file and the path to it, the path made only
    // when an error names it.
    struct Place {
        std::shared_ptr<const std::string> file;
        JsonPath parent;
        std::string key;
        [[noreturn]] void Fail(const std::string& what) const;
    };
    template <class T>
    static T* FindOn(Node* node, const Place& where);
    void ReadNodeThen(std::string_view key, std::function<void(Node*, const Place&)> then);
    void ReadNodeListThen(std::string_view key,
                          std::function<void(std::vector<Node*>, const Place&)> then);
    JsonPath PathOf(std::string_view key) const;
    void AddResolver(Resolver resolver);

    TemplateLibrary& library_;
    std::shared_ptr<const std::string> file_;
    JsonPath where_;
    const nlohmann::json& fields_;
    const FieldIndex* index_;
    std::vector<Resolver> resolvers_;
};

// Loads template files from the resources root (cached) and instantiates them.
// One instantiation (or scene file) builds at most kMaxNodes nodes, at most
// kMaxDepth levels deep, through at most kMaxNesting templates naming
// templates; beyond that it is a TemplateError.
class TemplateLibrary {
  public:
    static constexpr int kMaxNesting = 32;
    static constexpr int kMaxDepth = 100;
    static constexpr size_t kMaxNodes = 20000;

    explicit TemplateLibrary(Runtime& runtime);

    void SetRoot(std::filesystem::path root);
    const std::filesystem::path& Root() const { return root_; }
    ComponentRegistry& Registry() { return registry_; }

    // "Templates/Vehicle" reads <root>/Templates/Vehicle.json. Throws TemplateError.
    TemplateRef Load(const std::string& name);
    // Builds the template's tree under `parent` (a root when null). With
    // `wake` false the top node stays inactive and nothing in the tree has
    // woken (no Awake, no OnEnable) until the caller activates it.
    Node* Instantiate(const TemplateRef& templ, Node* parent = nullptr, bool wake = true);
    Node* Instantiate(const std::string& name, Node* parent = nullptr);
    // A scene file: {"nodes": [node, ...]}, each a root. Throws TemplateError.
    void BuildScene(const std::string& sceneName);
    // The same from JSON already in memory (tests, tools).
    TemplateRef FromJson(const std::string& name, nlohmann::json root);

  private:
    struct Building;  // one instantiation's resolvers and node count
    // A template read once into what building it takes: names, transforms,
    // component factories and field lists, nested templates. Instantiation
    // builds from it; a template that does not prepare cleanly is built
    // from its JSON, which reports the fault as before.
    struct Prepared;
    struct PreparedNode;
    std::shared_ptr<const Prepared> PreparedFor(const TemplateRef& templ);
    void Prepare(PreparedNode& out, const TemplateRef& templ, const nlohmann::json& json,
                 const JsonPath& where, int nesting, int depth, bool top, size_t& nodes);
    Node* BuildPrepared(const PreparedNode& prepared, Node* parent, Building& building);
    // `nesting` counts templates naming templates, `depth` node levels.
    Node* Build(const TemplateData& file, const nlohmann::json& json, const JsonPath& where,
                Node* parent, Building& building, int nesting, int depth, bool top);
    static void Wake(Node* node, const nlohmann::json& json);

    Runtime& runtime_;
    std::filesystem::path root_;
    ComponentRegistry registry_;
    std::map<std::string, TemplateRef, std::less<>> cache_;
    std::map<const TemplateData*, std::shared_ptr<const Prepared>> prepared_;
    bool buildingScene_ = false;  // building the roots of a scene file
};

template <class T>
T* FieldReader::FindOn(Node* node, const Place& where) {
    if (!node)
        return nullptr;
    T* found = node->template GetComponent<T>();
    if (!found)
        where.Fail("node '" + node->Name() + "' has no such component");
    return found;
}

}  // namespace host
