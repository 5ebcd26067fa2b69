/*
 * Builds the Ogre material that draws a terrain and keeps its values current. The generator
 * declares what a ground layer's textures hold and installs one profile, and that profile's
 * generate() empties the material and rebuilds it from the technique table. For a technique, a
 * helper of the wanted quality compiles the vertex and fragment programs and sets their defaults,
 * after which the pass gets its texture units. Those units are created in one function and
 * numbered for the samplers in another, so both must count shadow maps, blend maps and layers
 * alike. updateParams() then writes the per-terrain values into the finished passes and can be
 * called again without a rebuild.
 */
#include "world/TerrainMaterialGeneratorCustom.h"

#include <algorithm>

#include <OgreException.h>
#include <OgreHighLevelGpuProgram.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreHighLevelGpuProgramManager.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreShadowCameraSetupPSSM.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>
#include <Terrain/OgreTerrain.h>

#include "core/LogSystem.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"

using Ogre::uint8;

namespace
{
// The resource group of the terrain programs' sources.
const char* const kSourceGroup = "CG";
// Shared by the three qualities, which differ in their fragment sources alone.
const char* const kVertexSource = "terrain_shader_vp.glsl";
// Beyond this distance the medium scheme draws its low-quality technique.
constexpr float kMediumDetailDistance = 400.0f;
// Water height of a landscape without water, far below any ground.
constexpr float kNoWater = -1000.0f;
// Texture units a pass has, less the normal map and the light map.
constexpr int kFreeTextureUnits = 14;
// The split distances travel to the fragment program in one four-component vector, so a fifth
// split would have no place.
constexpr unsigned kMaxSplits = 4;

// The techniques: their scheme, LOD index, quality and whether their layers
// bring normal-height textures.
enum QualityIndex
{
    High,
    Medium,
    Low
};
struct TechniqueDesc
{
    // Null leaves the technique in Ogre's default scheme.
    const char* scheme;
    unsigned short lodIndex;
    // Picks the helper that builds the programs. Which helper later refreshes the technique is
    // decided separately, by the index lists in the helper constructors.
    QualityIndex quality;
    // Must agree with the eyePosition flag of the same quality, because that flag decides whether
    // the sampler numbering counts a normal-height unit per layer.
    bool normalHeight;
};
// The position in this table becomes the technique's index in the material. The helper
// constructors name these positions ({0}, {1, 2}, {3}), so reordering or inserting a row means
// changing those lists too.
const TechniqueDesc kTechniques[] = {
    {nullptr, 0, High, true},
    {"MediumQualityTerrain", 0, Medium, true},
    {"MediumQualityTerrain", 1, Low, false},
    {"LowQualityTerrain", 0, Low, false},
};

// A texture of one white texel, made when first asked for.
Ogre::TexturePtr WhiteTexture()
{
    const char* const name = "TerrainMaterialGeneratorCustom/White";
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    // The manager keeps the texture under this fixed name, so later calls find it here and
    // creating the same name twice is avoided.
    if (Ogre::TexturePtr made = textures.getByName(name, Ogre::RGN_INTERNAL))
        return made;
    Ogre::TexturePtr texture =
        textures.createManual(name, Ogre::RGN_INTERNAL, Ogre::TEX_TYPE_2D, 1, 1, 0, Ogre::PF_BYTE_RGBA);
    Ogre::uint8 white[4] = {255, 255, 255, 255};
    const Ogre::PixelBox box(1, 1, 1, Ogre::PF_BYTE_RGBA, white);
    texture->getBuffer()->blitFromMemory(box);
    return texture;
}

// What the fragment programs read the terrain's own shadows from: its light
// map, unless the ground is perfectly flat. There nothing can shade it, yet
// the light map, computed in the background, starts every ray inside the
// ground and comes back black a few frames after load; such ground, and a
// terrain without a light map, takes a white texture instead.
Ogre::TexturePtr LightMapTexture(const Ogre::Terrain* terrain)
{
    const Ogre::TexturePtr& lightMap = terrain->getLightmap();
    // Written as "not higher" so that equal heights count as flat.
    const bool flat = !(terrain->getMaxHeight() > terrain->getMinHeight());
    // Without a texture manager no white texture can be made, so the light map is handed back even
    // when it is null.
    if ((lightMap && !flat) || !Ogre::TextureManager::getSingletonPtr())
        return lightMap;
    return WhiteTexture();
}

std::string Numbered(const char* name, unsigned i)
{
    // Gives the numbered parameter names of the programs: "uvMul" and 1 become "uvMul1".
    return name + std::to_string(i);
}

// The landscape whose values the fragment programs take: the current scene
// when it is an active landscape with a scene manager.
const Landscape* CurrentLandscape()
{
    SceneSystem* scenes = SceneSystem::Get();
    Scene* scene = scenes->GetCurrentScene();
    if (!scene)
        return nullptr;
    // Having no current scene is an ordinary case and stays silent above, while a scene that is
    // inactive or has no scene manager is reported.
    if (!scene->GetSceneManager() || !scene->IsActive())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return scene->IsLandscape() ? scene->AsLandscape() : nullptr;
}
}

// --- Generator ---------------------------------------------------------------------------------

TerrainMaterialGeneratorCustom::TerrainMaterialGeneratorCustom()
{
    // The order of the samplers is the texture index within a layer: AddTechnique asks for index 0
    // to get albedo with specular and index 1 to get the normal with height.
    mLayerDecl.samplers.push_back(Ogre::TerrainLayerSampler("albedo_specular", Ogre::PF_BYTE_RGBA));
    mLayerDecl.samplers.push_back(Ogre::TerrainLayerSampler("normal_height", Ogre::PF_BYTE_RGBA));
    // The last two arguments are the first channel and the number of channels: albedo takes
    // channels 0 to 2 of sampler 0 and specular takes channel 3.
    mLayerDecl.elements.push_back(Ogre::TerrainLayerSamplerElement(0, Ogre::TLSS_ALBEDO, 0, 3));
    mLayerDecl.elements.push_back(Ogre::TerrainLayerSamplerElement(0, Ogre::TLSS_SPECULAR, 3, 1));
    mLayerDecl.elements.push_back(Ogre::TerrainLayerSamplerElement(1, Ogre::TLSS_NORMAL, 0, 3));
    mLayerDecl.elements.push_back(Ogre::TerrainLayerSamplerElement(1, Ogre::TLSS_HEIGHT, 3, 1));
    mProfiles.push_back(OGRE_NEW SM2xProfile(this, "SM2xProfile", "SM2xProfile"));
    setActiveProfile(mProfiles.back());
}

// The base class deletes the profiles.
TerrainMaterialGeneratorCustom::~TerrainMaterialGeneratorCustom() = default;

// --- Profile -----------------------------------------------------------------------------------

using Profile = TerrainMaterialGeneratorCustom::SM2xProfile;

Profile::SM2xProfile(Ogre::TerrainMaterialGenerator* parent, const Ogre::String& name, const Ogre::String& desc)
    : Ogre::TerrainMaterialGenerator::Profile(parent, name, desc)
{
}

Profile::~SM2xProfile() = default;

void Profile::requestOptions(Ogre::Terrain* terrain)
{
    // Makes the terrain supply the morph value that the vertex program receives as "lodMorph".
    terrain->_setMorphRequired(true);
    // AddTechnique binds this map in every pass, so the terrain has to produce it.
    terrain->_setNormalMapRequired(true);
    // The light map only holds the terrain's own shadows.
    terrain->_setLightMapRequired(m_lightmapEnabled, true);
    // With composite maps off, the two composite map methods of this profile are not expected to
    // be called and merely assert.
    terrain->_setCompositeMapRequired(false);
}

void Profile::setLightmapEnabled(bool enabled)
{
    // Marking the generator as changed makes terrains rebuild their materials, so an unchanged
    // value must not get that far.
    if (enabled == m_lightmapEnabled)
        return;
    m_lightmapEnabled = enabled;
    mParent->_markChanged();
}

unsigned Profile::ShadowMapCount(const Ogre::Terrain* terrain) const
{
    // The count is read from the live scene on each call and not stored. The program defines, the
    // texture units and the sampler numbers all use it, so it must not change in the middle of a
    // generate().
    Ogre::SceneManager* scene = terrain->getSceneManager();
    if (!scene || !scene->isShadowTechniqueTextureBased())
        return 0;
    return m_shadowSplitSetup ? unsigned(m_shadowSplitSetup->getSplitCount()) : 1;
}

uint8 Profile::getMaxLayers(const Ogre::Terrain* terrain) const
{
    // Each layer takes a diffuse-specular and a normal-height texture and a
    // quarter of a blend map.
    const int units = kFreeTextureUnits - int(ShadowMapCount(terrain));
    // The 2.25 is two textures plus a quarter blend map, and the cast rounds down. With 3 shadow
    // maps 11 units remain, 11 / 2.25 = 4.9, so 4 layers; with none, 14 / 2.25 = 6.2 gives 6. The
    // lower bound of 0 keeps a negative result from wrapping to a large uint8.
    return uint8(std::max(0, int(float(units) / 2.25f)));
}

uint8 Profile::LayerCount(const Ogre::Terrain* terrain) const
{
    // Layers above the limit get no textures and are not counted in the program defines.
    return std::min(getMaxLayers(terrain), terrain->getLayerCount());
}

void Profile::setShadowSplitSetup(Ogre::PSSMShadowCameraSetup* setup)
{
    // Compares the pointer alone, so changing the split count inside the same set-up does not
    // trigger a rebuild. The profile does not own the set-up, which must outlive its use here.
    if (setup == m_shadowSplitSetup)
        return;
    m_shadowSplitSetup = setup;
    mParent->_markChanged();
}

Ogre::MaterialPtr Profile::generate(const Ogre::Terrain* terrain)
{
    // Before the terrain has a material of its own, one is looked up by the terrain's material
    // name, and created if that finds nothing.
    Ogre::MaterialPtr material = terrain->_getMaterial();
    if (!material)
    {
        Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
        material = materials.getByName(terrain->getMaterialName(), Ogre::RGN_AUTODETECT);
        if (!material)
            material = materials.create(terrain->getMaterialName(), Ogre::RGN_DEFAULT);
    }
    // Clearing first makes the new techniques start at index 0, which the index lists of the
    // helpers rely on when a material is generated again.
    material->removeAllTechniques();
    for (int i = 0; i < int(sizeof kTechniques / sizeof kTechniques[0]); ++i)
        AddTechnique(material, terrain, i);
    // Has to come last, since it writes into the parameters of passes that AddTechnique has just
    // created.
    updateParams(material, terrain);
    return material;
}

void Profile::AddTechnique(const Ogre::MaterialPtr& material, const Ogre::Terrain* terrain, int index)
{
    const TechniqueDesc& desc = kTechniques[index];
    Ogre::Technique* technique = material->createTechnique();
    if (desc.scheme)
        technique->setSchemeName(desc.scheme);
    Ogre::Pass* pass = technique->createPass();

    // Helpers are made on first use and kept for later rebuilds. Both low-quality techniques go
    // through the same helper.
    ShaderHelper* helper = nullptr;
    switch (desc.quality)
    {
    case High:
        if (!m_highQuality)
            m_highQuality = std::make_unique<ShaderHelperCgHighQual>();
        helper = m_highQuality.get();
        break;
    case Medium:
        if (!m_mediumQuality)
            m_mediumQuality = std::make_unique<ShaderHelperCgMediumQual>();
        helper = m_mediumQuality.get();
        break;
    case Low:
        if (!m_lowQuality)
            m_lowQuality = std::make_unique<ShaderHelperCgLowQual>();
        helper = m_lowQuality.get();
        break;
    }
    if (!helper)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Building also sets the programs' default parameters, so it has to be finished before the
    // programs are attached below.
    const Ogre::HighLevelGpuProgramPtr vertex = helper->buildVertexProgram(this, terrain);
    const Ogre::HighLevelGpuProgramPtr fragment = helper->buildFragmentProgram(this, terrain);
    // The true argument resets the pass's parameters to the program's defaults, which is how the
    // values from setVertexDefaults and setFragmentDefaults reach the pass.
    pass->setVertexProgram(vertex->getName(), true);
    pass->setFragmentProgram(fragment->getName(), true);

    // From here on the order of creation is the unit number that setFragmentDefaults gives the
    // samplers. Adding, dropping or moving a unit requires the same change there.
    for (unsigned i = 0, shadows = ShadowMapCount(terrain); i < shadows; ++i)
    {
        Ogre::TextureUnitState* unit = pass->createTextureUnitState();
        unit->setContentType(Ogre::TextureUnitState::CONTENT_SHADOW);
        // Lookups outside a shadow map return the white border instead of stretching the map's
        // edge texels over the ground.
        unit->setTextureAddressingMode(Ogre::TextureUnitState::TAM_BORDER);
        unit->setTextureBorderColour(Ogre::ColourValue::White);
    }
    Ogre::TextureUnitState* normalMap = pass->createTextureUnitState();
    normalMap->setTexture(terrain->getTerrainNormalMap());
    // Clamping keeps filtering at the terrain's border from mixing in texels of the opposite edge.
    normalMap->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);
    Ogre::TextureUnitState* lightMap = pass->createTextureUnitState();
    lightMap->setTexture(LightMapTexture(terrain));
    lightMap->setTextureCoordSet(0);
    lightMap->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);

    const uint8 layers = LayerCount(terrain);
    const std::vector<Ogre::TexturePtr>& blendMaps = terrain->getBlendTextures();
    // Limits the blend maps to what the largest allowed layer count needs. setFragmentDefaults
    // repeats this expression, and the layer samplers after it shift if the two differ.
    const size_t blendCount =
        std::min(blendMaps.size(), size_t(Ogre::Terrain::getBlendTextureCount(getMaxLayers(terrain))));
    for (size_t i = 0; i < blendCount; ++i)
    {
        Ogre::TextureUnitState* unit = pass->createTextureUnitState();
        unit->setTexture(blendMaps[i]);
        unit->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);
    }
    for (uint8 i = 0; i < layers; ++i)
    {
        pass->createTextureUnitState(terrain->getLayerTextureName(i, 0), 0);
        if (desc.normalHeight)
            pass->createTextureUnitState(terrain->getLayerTextureName(i, 1), 0);
    }

    // The LOD distance belongs to the whole material, but just the medium scheme has a technique
    // at LOD index 1. Ground 500 units away is thus drawn by technique 2 in that scheme, while the
    // others keep their index 0 technique.
    if (desc.lodIndex > 0)
    {
        material->setLodLevels({kMediumDetailDistance});
        technique->setLodIndex(desc.lodIndex);
    }
}

void Profile::updateParams(const Ogre::MaterialPtr& material, const Ogre::Terrain* terrain)
{
    // A helper that has not been created has no programs in use, so a call before the first
    // generate() does nothing.
    if (m_lowQuality)
        m_lowQuality->refreshParams(this, material, terrain);
    if (m_mediumQuality)
        m_mediumQuality->refreshParams(this, material, terrain);
    if (m_highQuality)
        m_highQuality->refreshParams(this, material, terrain);
}

Ogre::MaterialPtr Profile::generateForCompositeMap(const Ogre::Terrain*)
{
    GAME_ASSERT_FAIL();
    return Ogre::MaterialPtr();
}

void Profile::updateParamsForCompositeMap(const Ogre::MaterialPtr&, const Ogre::Terrain*)
{
    GAME_ASSERT_FAIL();
}

// --- Shader helpers ----------------------------------------------------------------------------

using Helper = Profile::ShaderHelper;
using HelperCg = Profile::ShaderHelperCg;

namespace
{
// Gives a prepared program its source, loads it and sets its defaults.
template <class Read, class Defaults>
Ogre::HighLevelGpuProgramPtr BuildProgram(const Ogre::HighLevelGpuProgramPtr& program, Read read, Defaults defaults)
{
    std::ostringstream source;
    read(source);
    // The order matters: loading compiles the source together with the defines set during
    // preparation, and the defaults are set afterwards because the parameter names come from the
    // compiled program.
    program->setSource(source.str());
    program->load();
    defaults(program);
    return program;
}
}

Ogre::HighLevelGpuProgramPtr Helper::buildVertexProgram(const SM2xProfile* profile, const Ogre::Terrain* terrain)
{
    // The sequence is fixed here, while the virtual methods supply its parts: the named program,
    // its source text and its default parameters.
    return BuildProgram(
        prepareVertexProgram(profile, terrain),
        [&](std::ostringstream& source) { readVertexSource(profile, terrain, source); },
        [&](const Ogre::HighLevelGpuProgramPtr& program) { setVertexDefaults(profile, terrain, program); });
}

Ogre::HighLevelGpuProgramPtr Helper::buildFragmentProgram(const SM2xProfile* profile, const Ogre::Terrain* terrain)
{
    return BuildProgram(
        prepareFragmentProgram(profile, terrain),
        [&](std::ostringstream& source) { readFragmentSource(profile, terrain, source); },
        [&](const Ogre::HighLevelGpuProgramPtr& program) { setFragmentDefaults(profile, terrain, program); });
}

// The one quality that sets namedWater, and the one that refreshes technique 0.
Profile::ShaderHelperCgHighQual::ShaderHelperCgHighQual()
    : ShaderHelperCg({"HighQuality",
                      "terrain_shader_2_layer_fp_high.glsl",
                      "terrain_shader_3_layer_fp_high.glsl",
                      true,
                      true,
                      true,
                      {0}})
{
}

// Also refreshes technique 2, although the low-quality helper builds that one's programs. This
// works because the texture scales are the same for every quality and parameters a program lacks
// are ignored.
Profile::ShaderHelperCgMediumQual::ShaderHelperCgMediumQual()
    : ShaderHelperCg({"MediumQuality",
                      "terrain_shader_2_layer_fp_medium.glsl",
                      "terrain_shader_3_layer_fp_medium.glsl",
                      true,
                      false,
                      true,
                      {1, 2}})
{
}

// Lists technique 3 alone, as technique 2 is refreshed by the medium helper. With eyePosition
// false, no normal-height samplers are numbered, matching the passes that bind none.
Profile::ShaderHelperCgLowQual::ShaderHelperCgLowQual()
    : ShaderHelperCg({"LowQuality",
                      "terrain_shader_2_layer_fp_low.glsl",
                      "terrain_shader_3_layer_fp_low.glsl",
                      false,
                      false,
                      false,
                      {3}})
{
}

std::string HelperCg::vertexProgramName(const SM2xProfile*, const Ogre::Terrain* terrain)
{
    // The material name keeps the programs of differently named terrain materials apart, which is
    // needed because the defines depend on the terrain. Techniques 2 and 3 of one material share
    // the "/LowQuality/" programs.
    return terrain->getMaterialName() + "/" + m_quality.suffix + "/vp";
}

std::string HelperCg::fragmentProgramName(const SM2xProfile*, const Ogre::Terrain* terrain)
{
    return terrain->getMaterialName() + "/" + m_quality.suffix + "/fp";
}

std::string HelperCg::Defines(const SM2xProfile* profile, const Ogre::Terrain* terrain) const
{
    // For 4 layers and 3 shadow maps this gives "TERRAIN_LAYERS=4,SHADOW_MAPS=3".
    return "TERRAIN_LAYERS=" + std::to_string(profile->LayerCount(terrain)) +
           ",SHADOW_MAPS=" + std::to_string(profile->ShadowMapCount(terrain));
}

Ogre::HighLevelGpuProgramPtr HelperCg::PrepareProgram(const std::string& name, Ogre::GpuProgramType type,
                                                      const SM2xProfile* profile, const Ogre::Terrain* terrain)
{
    Ogre::HighLevelGpuProgramManager& programs = Ogre::HighLevelGpuProgramManager::getSingleton();
    Ogre::HighLevelGpuProgramPtr program =
        Ogre::static_pointer_cast<Ogre::HighLevelGpuProgram>(programs.getByName(name, Ogre::RGN_AUTODETECT));
    // The program exists already when a material is regenerated, and when technique 3 follows
    // technique 2. It is unloaded so that the next load compiles the new source and defines, and
    // reused because its name is taken.
    if (program)
        program->unload();
    else
        program = programs.createProgram(name, Ogre::RGN_DEFAULT, "glsl", type);
    program->setPreprocessorDefines(Defines(profile, terrain));
    return program;
}

Ogre::HighLevelGpuProgramPtr HelperCg::prepareVertexProgram(const SM2xProfile* profile, const Ogre::Terrain* terrain)
{
    return PrepareProgram(vertexProgramName(profile, terrain), Ogre::GPT_VERTEX_PROGRAM, profile, terrain);
}

Ogre::HighLevelGpuProgramPtr HelperCg::prepareFragmentProgram(const SM2xProfile* profile, const Ogre::Terrain* terrain)
{
    return PrepareProgram(fragmentProgramName(profile, terrain), Ogre::GPT_FRAGMENT_PROGRAM, profile, terrain);
}

namespace
{
// Appends a source file of the terrain programs; a missing one reports an
// assertion and adds nothing.
void AppendSource(const char* file, std::ostringstream& source)
{
    // The exception stops here, so one unreadable file does not break off the generation of the
    // material.
    try
    {
        Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource(file, kSourceGroup);
        source << stream->getAsString();
    }
    catch (const Ogre::Exception& error)
    {
        GAME_ASSERT_FAIL();
        LogErr("Terrain material: " + error.getDescription(), 2);
    }
}
}

void HelperCg::readVertexSource(const SM2xProfile*, const Ogre::Terrain*, std::ostringstream& source)
{
    AppendSource(kVertexSource, source);
}

void HelperCg::readFragmentSource(const SM2xProfile*, const Ogre::Terrain* terrain, std::ostringstream& source)
{
    // The choice uses the terrain's own layer count, not the limited one: with 5 layers and a
    // limit of 4, the source for more layers is compiled with TERRAIN_LAYERS=4.
    AppendSource(terrain->getLayerCount() <= 2 ? m_quality.fragmentTwoLayers : m_quality.fragmentMoreLayers, source);
}

void HelperCg::setVertexDefaults(const SM2xProfile* profile, const Ogre::Terrain* terrain,
                                 const Ogre::HighLevelGpuProgramPtr& program)
{
    using Auto = Ogre::GpuProgramParameters;
    const Ogre::GpuProgramParametersSharedPtr params = program->getDefaultParameters();
    // The qualities share this code but their programs need not declare every parameter; without
    // this, setting an undeclared name would throw.
    params->setIgnoreMissingParams(true);
    // Ogre updates auto constants itself while rendering, so these need no part in refreshParams.
    params->setNamedAutoConstant("worldMatrix", Auto::ACT_WORLD_MATRIX);
    params->setNamedAutoConstant("viewProjMatrix", Auto::ACT_VIEWPROJ_MATRIX);
    // The custom parameter index is the one Ogre's terrain uses to pass its LOD morph value.
    params->setNamedAutoConstant("lodMorph", Auto::ACT_CUSTOM, Ogre::Terrain::LOD_MORPH_CUSTOM_PARAM);
    params->setNamedAutoConstant("lightPositionArray", Auto::ACT_LIGHT_POSITION_OBJECT_SPACE_ARRAY, 4);
    params->setNamedAutoConstant("lightAttenArray", Auto::ACT_LIGHT_ATTENUATION_ARRAY, 4);
    params->setNamedConstant("fRangeFudgeFactor", 1000.0f);
    const unsigned shadows = profile->ShadowMapCount(terrain);
    // The sun's direction: the receiving point moves towards it before it
    // is compared with the maps.
    if (shadows > 0)
        params->setNamedAutoConstant("shadowLightDirection", Auto::ACT_LIGHT_DIRECTION, 0);
    // Map i's matrix and depth range carry the same number as its sampler "shadowMap" in the
    // fragment program.
    for (unsigned i = 0; i < shadows; ++i)
    {
        params->setNamedAutoConstant(Numbered("texViewProjMatrix", i), Auto::ACT_TEXTURE_VIEWPROJ_MATRIX, i);
        // The depth range the shadow casters wrote into map i.
        params->setNamedAutoConstant(Numbered("depthRange", i), Auto::ACT_SHADOW_SCENE_DEPTH_RANGE, i);
    }
}

void HelperCg::setFragmentDefaults(const SM2xProfile* profile, const Ogre::Terrain* terrain,
                                   const Ogre::HighLevelGpuProgramPtr& program)
{
    using Auto = Ogre::GpuProgramParameters;
    const Ogre::GpuProgramParametersSharedPtr params = program->getDefaultParameters();
    params->setIgnoreMissingParams(true);
    params->setNamedAutoConstant("ambient", Auto::ACT_DERIVED_AMBIENT_LIGHT_COLOUR);
    if (m_quality.eyePosition)
        params->setNamedAutoConstant("eyePosObjSpace", Auto::ACT_CAMERA_POSITION_OBJECT_SPACE);
    params->setNamedAutoConstant("fogColour", Auto::ACT_FOG_COLOUR);
    params->setNamedAutoConstant("fogParams", Auto::ACT_FOG_PARAMS);
    params->setNamedAutoConstant("lightDiffuseArray", Auto::ACT_DERIVED_LIGHT_DIFFUSE_COLOUR_ARRAY, 4);
    // The last argument is a texture unit index. It can double as the shadow map's number because
    // the shadow maps take the first units of the pass.
    for (unsigned i = 0; i < 3; ++i)
        params->setNamedAutoConstant(Numbered("invShadowMapSize", i), Auto::ACT_INVERSE_TEXTURE_SIZE, i);

    // The samplers, in the order of the pass's texture units.
    const unsigned shadows = profile->ShadowMapCount(terrain);
    // Example with 3 shadow maps, 1 blend map and 2 layers: shadow maps 0 to 2, normal map 3,
    // light map 4, blend map 5, then 6 and 7 for the first layer and 8 and 9 for the second. In
    // low quality the two layers take 6 and 7.
    int unit = 0;
    for (unsigned i = 0; i < shadows; ++i)
        params->setNamedConstant(Numbered("shadowMap", i), unit++);
    params->setNamedConstant("globalNormal", unit++);
    params->setNamedConstant("lightMap", unit++);
    const uint8 layers = profile->LayerCount(terrain);
    const size_t blendCount = std::min(terrain->getBlendTextures().size(),
                                       size_t(Ogre::Terrain::getBlendTextureCount(profile->getMaxLayers(terrain))));
    for (unsigned i = 0; i < blendCount; ++i)
        params->setNamedConstant(Numbered("blendTex", i), unit++);
    for (unsigned i = 0; i < layers; ++i)
    {
        params->setNamedConstant(Numbered("difftex", i), unit++);
        // The flag stands for the presence of normal-height textures here, so it has to match
        // normalHeight in the technique table.
        if (m_quality.eyePosition)
            params->setNamedConstant(Numbered("normtex", i), unit++);
    }

    // These values are taken once, when the program is built. refreshFragmentParams does not write
    // them, so later changes in the landscape do not arrive through updateParams.
    if (const Landscape* landscape = CurrentLandscape())
    {
        const std::vector<float>& distances = landscape->GetTerrainDiffuseSpecularScaleDistance();
        GAME_ASSERT(distances.size() <= 4);
        // Distances that are not given stay 0: a list of 10 and 20 becomes (10, 20, 0, 0).
        Ogre::Vector4 scaled = Ogre::Vector4::ZERO;
        for (size_t i = 0; i < distances.size() && i < 4; ++i)
            scaled[i] = distances[i];
        params->setNamedConstant("scaledTexture", scaled);
        params->setNamedConstant("shadowDarkness", landscape->GetShadowDarkness());
        const bool water = landscape->IsWaterPlaneEnabled() || (m_quality.namedWater && landscape->GetName() == "Ruva");
        // A height is passed even without water, so the program needs no separate switch: all
        // ground lies above -1000.
        params->setNamedConstant("waterPlaneHeight", water ? landscape->GetWaterPlaneHeight() : kNoWater);
    }

    const Ogre::PSSMShadowCameraSetup* splits = profile->getShadowSplitSetup();
    if (shadows > 0 && splits)
    {
        const Ogre::PSSMShadowCameraSetup::SplitPointList& points = splits->getSplitPoints();
        const size_t count = splits->getSplitCount();
        GAME_ASSERT(count <= kMaxSplits);
        Ogre::Vector4 splitPoints = Ogre::Vector4::ZERO;
        // The list begins with the near distance of the first split, so it is shifted by one to
        // pass the far end of each split. Points 1, 20, 80, 300 with 3 splits become (20, 80, 300,
        // 0).
        for (size_t i = 0; i < count && i < kMaxSplits && i + 1 < points.size(); ++i)
            splitPoints[i] = points[i + 1];
        params->setNamedConstant("pssmSplitPoints", splitPoints);
    }
}

void HelperCg::refreshParams(const SM2xProfile* profile, const Ogre::MaterialPtr& material,
                             const Ogre::Terrain* terrain)
{
    for (unsigned short index : m_quality.techniques)
    {
        // Guards against a material that holds fewer techniques than the table describes.
        if (index >= material->getNumTechniques())
            continue;
        Ogre::Pass* pass = material->getTechnique(index)->getPass(0);
        // These are the pass's own parameters, so the program's defaults stay as they were built.
        if (pass->hasVertexProgram())
            refreshVertexParams(profile, terrain, pass->getVertexProgramParameters());
        if (pass->hasFragmentProgram())
            refreshFragmentParams(profile, terrain, pass->getFragmentProgramParameters());
    }
}

void HelperCg::refreshVertexParams(const SM2xProfile*, const Ogre::Terrain*,
                                   const Ogre::GpuProgramParametersSharedPtr& params)
{
    // No vertex parameter depends on per-terrain values that change after the build.
    params->setIgnoreMissingParams(true);
}

void HelperCg::refreshFragmentParams(const SM2xProfile* profile, const Ogre::Terrain* terrain,
                                     const Ogre::GpuProgramParametersSharedPtr& params)
{
    params->setIgnoreMissingParams(true);
    if (m_quality.scaleBiasSpecular)
        params->setNamedConstant("scaleBiasSpecular", Ogre::Vector4(0.03f, -0.04f, 8.0f, 1.0f));
    const uint8 layers = profile->LayerCount(terrain);
    // Packs the texture scales four to a vector. With 6 layers, "uvMul0" holds layers 0 to 3 and
    // "uvMul1" holds layers 4 and 5 followed by two zeros; with no layers nothing is set.
    for (unsigned group = 0; group * 4 < layers; ++group)
    {
        Ogre::Vector4 multipliers = Ogre::Vector4::ZERO;
        for (unsigned i = 0; i < 4 && group * 4 + i < layers; ++i)
            multipliers[i] = terrain->getLayerUVMultiplier(uint8(group * 4 + i));
        params->setNamedConstant(Numbered("uvMul", group), multipliers);
    }
}
