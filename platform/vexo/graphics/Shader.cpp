/*
 * Turns GLSL text into GL programs and hands out small ids for property names. Register stores the
 * prepared text in Sources and the live object in Registry; Find looks both up. Compile then posts
 * a job that builds the program on the render thread. The job fills a GpuProgram already reachable
 * through Gpu() and sets a shared status last, so a program counts as usable only once that status
 * is Ready. Replaced programs go through Retire instead of being deleted here.
 */
#include "vexo/graphics/Shader.h"

#include <fmt/format.h>

#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "vexo/Debug.h"
#include "vexo/graphics/BuiltinShaders.h"
#include "vexo/graphics/GpuResources.h"
#include "vexo/graphics/GraphicsDevice.h"

namespace Vexo {

namespace {

// An id is the index of its name in `names`, and `ids` is the reverse map; both change together
// under the mutex. Slot 0 is filled from the start, so the first property gets id 1 and 0 never
// stands for one.
struct PropertyTable {
  std::mutex mutex;
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names{""};
};

PropertyTable& Properties() {
  static PropertyTable* table = new PropertyTable();  // read by the render thread during exit
  return *table;
}

std::map<std::string, Shader*, std::less<>>& Registry() {
  static auto* registry = new std::map<std::string, Shader*, std::less<>>();  // shaders may die at exit
  return *registry;
}

struct ShaderSource {
  std::string vertex, fragment;
};

// Sources outlive the Shader objects (a player reset destroys every object); a shader whose object
// is gone is rebuilt from its source when next found.
std::map<std::string, ShaderSource, std::less<>>& Sources() {
  static auto* sources = new std::map<std::string, ShaderSource, std::less<>>();
  return *sources;
}

std::string Prepare(const std::string& source, const char* stageDefine, bool fragment);

// Runs once, and before a registration stores its text: filled in later, the built-ins would
// overwrite a shader registered at a built-in path.
void EnsureBuiltins() {
  static bool done = false;
  if (done) return;
  done = true;
  for (const BuiltinShaderSource& b : BuiltinShaderSources())
    Sources()[b.path] = {Prepare(b.source, "VERTEX", false), Prepare(b.source, "FRAGMENT", true)};
}

// Drops any #version line and prepends the stage prelude.
std::string Prepare(const std::string& source, const char* stageDefine, bool fragment) {
  std::string body = source;
  size_t v = body.find("#version");
  // The line break itself stays, so the lines after it keep their numbers in compile errors.
  if (v != std::string::npos) {
    size_t end = body.find('\n', v);
    body.erase(v, end == std::string::npos ? std::string::npos : end - v);
  }
  std::string out = "#version 300 es\n";
  if (stageDefine) out += fmt::format("#define {}\n", stageDefine);
  if (fragment) out += "precision highp float;\nprecision highp int;\n";
  // Restarts the line count after the prelude, so the numbers in GL's log refer to the shader's
  // own text and not to the lines added above.
  out += "#line 1\n";
  out += body;
  return out;
}

// Render thread.
GLuint CompileStage(GLenum stage, const std::string& source, const std::string& path) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // GL's length counts the terminating null and is 0 when there is no log, so at least one byte is
  // kept; trailing nulls and line breaks are trimmed below.
  std::string log(size_t(length > 1 ? length : 1), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  Debug::LogError(fmt::format("[Shader] '{}': {} shader failed to compile: {}", path,
                              stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log));
  glDeleteShader(shader);
  return 0;
}

bool IsSampler(GLenum type) { return type == GL_SAMPLER_2D; }

// Render thread. Fills `gpu` from a linked program.
void Reflect(GpuProgram& gpu) {
  GLuint p = gpu.program;
  // A uniform the shader doesn't declare, or that the GLSL compiler dropped, gives -1, which the
  // glUniform calls ignore.
  gpu.mvp = glGetUniformLocation(p, "vexo_MatrixMVP");
  gpu.objectToWorld = glGetUniformLocation(p, "vexo_ObjectToWorld");
  gpu.worldToObject = glGetUniformLocation(p, "vexo_WorldToObject");
  gpu.view = glGetUniformLocation(p, "vexo_MatrixV");
  gpu.proj = glGetUniformLocation(p, "vexo_MatrixP");
  gpu.viewProj = glGetUniformLocation(p, "vexo_MatrixVP");
  gpu.lightDir = glGetUniformLocation(p, "vexo_LightDir");
  gpu.lightColor = glGetUniformLocation(p, "vexo_LightColor");
  gpu.ambient = glGetUniformLocation(p, "vexo_Ambient");
  gpu.cameraPos = glGetUniformLocation(p, "vexo_CameraPos");
  gpu.time = glGetUniformLocation(p, "vexo_Time");
  GLint count = 0, maxLength = 0;
  glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
  glGetProgramiv(p, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
  std::string name(size_t(maxLength > 0 ? maxLength : 1), '\0');
  int nextUnit = 0;
  // glUniform1i writes to the program in use, so it has to be bound while the sampler units are
  // set.
  glUseProgram(p);
  for (GLint i = 0; i < count; ++i) {
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(p, GLuint(i), GLsizei(name.size()), &length, &size, &type, name.data());
    std::string uniformName(name.data(), size_t(length));
    if (uniformName.rfind("vexo_", 0) == 0 || uniformName.rfind("gl_", 0) == 0) continue;
    if (size > 1) continue;  // arrays are not material properties
    GpuUniform u;
    u.propId = Shader::PropertyToID(uniformName);
    u.location = glGetUniformLocation(p, uniformName.c_str());
    u.type = type;
    if (IsSampler(type)) {
      // Samplers get units in the order GL lists them: the first 0, the next 1. The unit is stored
      // in the program here, so binding a texture to the recorded unit is enough for the sampler
      // to read it.
      u.unit = nextUnit++;
      glUniform1i(u.location, u.unit);
    }
    if (u.location >= 0) gpu.uniforms.push_back(u);
  }
  glUseProgram(0);
}

constexpr const char* kNoMainTextureDefine = "VEXO_NO_MAIN_TEXTURE";

// The source with `define` after its "#version" line (first, where it has none).
std::string WithDefine(const std::string& source, const std::string& define) {
  // GLSL ES 3.00 wants #version first, so the define goes on the line after it: a prepared text
  // starting "#version 300 es", "#define VERTEX" gets the new define between those two lines.
  if (source.rfind("#version", 0) != 0) return define + source;
  const size_t end = source.find('\n');
  if (end == std::string::npos) return source + "\n" + define;
  std::string out = source;
  out.insert(end + 1, define);
  return out;
}

// Render thread. Compiles and links one program into `gpu`; failures are logged with `path`.
bool BuildProgram(GpuProgram& gpu, const std::string& vertex, const std::string& fragment, const std::string& path) {
  // Both stages are compiled even when the first fails, so one attempt logs the errors of both.
  GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex, path);
  GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragment, path);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // Attribute bindings take effect at the next link, so they must come before glLinkProgram.
  glBindAttribLocation(program, 0, "vexo_Vertex");
  glBindAttribLocation(program, 1, "vexo_Normal");
  glBindAttribLocation(program, 2, "vexo_TexCoord");
  glBindAttribLocation(program, 3, "vexo_Color");
  glLinkProgram(program);
  // Deleting an attached shader only marks it; GL frees it together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(size_t(length > 1 ? length : 1), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    Debug::LogError(fmt::format("[Shader] '{}': program failed to link: {}", path, log));
    glDeleteProgram(program);
    return false;
  }
  gpu.program = program;
  Reflect(gpu);
  return true;
}

}  // namespace

// Reflect calls this on the render thread while the main thread may do the same, hence the lock. A
// name not seen before gets the next index.
int Shader::PropertyToID(std::string_view name) {
  PropertyTable& t = Properties();
  std::lock_guard lock(t.mutex);
  auto it = t.ids.find(std::string(name));
  if (it != t.ids.end()) return it->second;
  int id = int(t.names.size());
  t.names.emplace_back(name);
  t.ids.emplace(std::string(name), id);
  return id;
}

std::string Shader::IDToProperty(int id) {
  PropertyTable& t = Properties();
  std::lock_guard lock(t.mutex);
  return id > 0 && size_t(id) < t.names.size() ? t.names[size_t(id)] : std::string();
}

Shader::Shader(std::string path) : Object(std::move(path)) { SetHideFlags(HideFlags::HideAndDontSave); }

// Only the object goes: its text stays in Sources, so Find can build the shader again. The
// registry is searched by pointer, as the entry to drop is the one for this very object.
Shader::~Shader() {
  for (auto it = Registry().begin(); it != Registry().end(); ++it)
    if (it->second == this) {
      Registry().erase(it);
      break;
    }
  Retire(m_Gpu);
  m_Gpu = nullptr;
}

Shader* Shader::Register(std::string path, const std::string& source) {
  return Register(std::move(path), Prepare(source, "VERTEX", false), Prepare(source, "FRAGMENT", true));
}

// Text that already holds its stage define, as from the overload above, is taken as prepared;
// other text gets the prelude without a define. A path already taken keeps its Shader object, so
// pointers to it see the new program.
Shader* Shader::Register(std::string path, std::string vertexSource, std::string fragmentSource) {
  EnsureBuiltins();
  if (vertexSource.find("#define VERTEX") == std::string::npos) vertexSource = Prepare(vertexSource, nullptr, false);
  if (fragmentSource.find("#define FRAGMENT") == std::string::npos)
    fragmentSource = Prepare(fragmentSource, nullptr, true);
  Sources()[path] = {vertexSource, fragmentSource};
  auto& registry = Registry();
  auto it = registry.find(path);
  Shader* shader = it != registry.end() ? it->second : nullptr;
  if (!shader) {
    shader = new Shader(path);
    registry.emplace(path, shader);
  }
  shader->Compile(std::move(vertexSource), std::move(fragmentSource));
  return shader;
}

void Shader::Compile(std::string vertex, std::string fragment) {
  GraphicsDevice* device = GraphicsDevice::Get();
  if (!device) {
    m_Status->store(int(ShaderStatus::Failed));
    Debug::LogError(fmt::format("[Shader] '{}': no graphics device", name()));
    return;
  }
  GpuProgram* old = m_Gpu;
  auto* gpu = new GpuProgram();
  // Made here, before the job is posted, so a draw recorded on this thread may pick it at once.
  if (fragment.find(kNoMainTextureDefine) != std::string::npos) gpu->noMainTexture = std::make_unique<GpuProgram>();
  m_Gpu = gpu;
  // Each compile gets a new status object: a job still pending for the previous program holds the
  // old one and can't mark this program ready or failed.
  m_Status = std::make_shared<std::atomic<int>>(int(ShaderStatus::Compiling));
  Retire(old);
  struct Job {
    std::string path, vertex, fragment;
  };
  auto* job = new Job{name(), std::move(vertex), std::move(fragment)};
  // The status is held by shared pointer, so the result can be stored even when the Shader is
  // gone; the GpuProgram is a raw pointer and has to outlive the job.
  device->Post("CompileShader", [gpu, job, status = m_Status] {
    std::unique_ptr<Job> owned(job);
    if (!BuildProgram(*gpu, job->vertex, job->fragment, job->path)) {
      status->store(int(ShaderStatus::Failed));
      return;
    }
    // The result of this second build is not looked at: the main program alone decides the status.
    if (gpu->noMainTexture) {
      const std::string define = fmt::format("#define {}\n", kNoMainTextureDefine);
      BuildProgram(*gpu->noMainTexture, WithDefine(job->vertex, define), WithDefine(job->fragment, define),
                   job->path + " (" + kNoMainTextureDefine + ")");
    }
    status->store(int(ShaderStatus::Ready));
  });
}

// A live shader is returned at once, whatever its status; a path with text but no object gets a
// new Shader whose compile has only been posted.
Shader* Shader::Find(std::string_view path) {
  EnsureBuiltins();
  auto it = Registry().find(path);
  if (it != Registry().end()) return it->second;
  auto src = Sources().find(path);
  if (src != Sources().end()) {
    auto* shader = new Shader(std::string(path));
    Registry().emplace(std::string(path), shader);
    shader->Compile(src->second.vertex, src->second.fragment);
    return shader;
  }
  Debug::LogError(fmt::format("[Shader] no shader registered at '{}'", path));
  return nullptr;
}

// Looks at the stored text, so it is also true for a shader that failed to compile or whose object
// is gone.
bool Shader::Exists(std::string_view path) {
  EnsureBuiltins();
  return Sources().find(path) != Sources().end();
}

bool Shader::isSupported() const {
  // A pending compile has to be waited for before its result can be read; the status is loaded
  // again afterwards.
  if (m_Status->load() == int(ShaderStatus::Compiling))
    if (GraphicsDevice* device = GraphicsDevice::Get()) device->Finish();
  return m_Status->load() == int(ShaderStatus::Ready);
}

}  // namespace Vexo
