#pragma once
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <OgreGpuProgram.h>
#include <OgreMaterial.h>
#include <Terrain/OgreTerrainMaterialGenerator.h>

namespace Ogre
{
class PSSMShadowCameraSetup;
class Terrain;
}

// The material generator of the planet surfaces: one material of four
// techniques in three material schemes, drawn by our GLSL terrain programs
// (resource group "CG"):
//   0  "Default"               high quality, normal-height textures
//   1  "MediumQualityTerrain"  medium quality, normal-height textures
//   2  "MediumQualityTerrain"  beyond 400 units: low quality, no normal-height
//   3  "LowQualityTerrain"     low quality, no normal-height
// The texture units of each pass: the shadow maps first, then the terrain's
// normal map, its light map, the blend maps and each layer's textures.
class TerrainMaterialGeneratorCustom : public Ogre::TerrainMaterialGenerator
{
public:
    class SM2xProfile : public Ogre::TerrainMaterialGenerator::Profile
    {
    public:
        // Builds the programs of one quality and sets their parameters.
        class ShaderHelper
        {
        public:
            virtual ~ShaderHelper() = default;
            Ogre::HighLevelGpuProgramPtr buildVertexProgram(const SM2xProfile* profile, const Ogre::Terrain* terrain);
            Ogre::HighLevelGpuProgramPtr buildFragmentProgram(const SM2xProfile* profile, const Ogre::Terrain* terrain);
            // Refreshes the per-terrain parameters of pass 0 of the
            // techniques this quality draws.
            virtual void refreshParams(const SM2xProfile* profile, const Ogre::MaterialPtr& material,
                                       const Ogre::Terrain* terrain) = 0;

        protected:
            virtual std::string vertexProgramName(const SM2xProfile* profile, const Ogre::Terrain* terrain) = 0;
            virtual std::string fragmentProgramName(const SM2xProfile* profile, const Ogre::Terrain* terrain) = 0;
            virtual Ogre::HighLevelGpuProgramPtr prepareVertexProgram(const SM2xProfile* profile,
                                                                      const Ogre::Terrain* terrain) = 0;
            virtual Ogre::HighLevelGpuProgramPtr prepareFragmentProgram(const SM2xProfile* profile,
                                                                        const Ogre::Terrain* terrain) = 0;
            virtual void readVertexSource(const SM2xProfile* profile, const Ogre::Terrain* terrain,
                                          std::ostringstream& source) = 0;
            virtual void readFragmentSource(const SM2xProfile* profile, const Ogre::Terrain* terrain,
                                            std::ostringstream& source) = 0;
            virtual void setVertexDefaults(const SM2xProfile* profile, const Ogre::Terrain* terrain,
                                           const Ogre::HighLevelGpuProgramPtr& program) = 0;
            virtual void setFragmentDefaults(const SM2xProfile* profile, const Ogre::Terrain* terrain,
                                             const Ogre::HighLevelGpuProgramPtr& program) = 0;
            virtual void refreshVertexParams(const SM2xProfile* profile, const Ogre::Terrain* terrain,
                                             const Ogre::GpuProgramParametersSharedPtr& params) = 0;
            virtual void refreshFragmentParams(const SM2xProfile* profile, const Ogre::Terrain* terrain,
                                               const Ogre::GpuProgramParametersSharedPtr& params) = 0;
        };

        // What sets one quality apart from the others.
        struct Quality
        {
            const char* suffix;             // "HighQuality": the program names end in "/HighQuality/vp"
            const char* fragmentTwoLayers;  // the fragment source for at most 2 layers
            const char* fragmentMoreLayers;
            bool eyePosition;        // sets "eyePosObjSpace"
            bool namedWater;         // "Ruva" keeps its water height without a water plane
            bool scaleBiasSpecular;  // sets "scaleBiasSpecular" on refresh
            std::vector<unsigned short> techniques;
        };

        // The three qualities share one implementation, told apart by their
        // `Quality`.
        class ShaderHelperCg : public ShaderHelper
        {
        public:
            explicit ShaderHelperCg(Quality quality) : m_quality(std::move(quality)) {}
            const Quality& GetQuality() const { return m_quality; }
            void refreshParams(const SM2xProfile* profile, const Ogre::MaterialPtr& material,
                               const Ogre::Terrain* terrain) override;
            // The GLSL defines a program of this quality is compiled with:
            // the terrain's layer count and its number of shadow maps.
            std::string Defines(const SM2xProfile* profile, const Ogre::Terrain* terrain) const;

        protected:
            std::string vertexProgramName(const SM2xProfile* profile, const Ogre::Terrain* terrain) override;
            std::string fragmentProgramName(const SM2xProfile* profile, const Ogre::Terrain* terrain) override;
            Ogre::HighLevelGpuProgramPtr prepareVertexProgram(const SM2xProfile* profile,
                                                              const Ogre::Terrain* terrain) override;
            Ogre::HighLevelGpuProgramPtr prepareFragmentProgram(const SM2xProfile* profile,
                                                                const Ogre::Terrain* terrain) override;
            void readVertexSource(const SM2xProfile* profile, const Ogre::Terrain* terrain,
                                  std::ostringstream& source) override;
            void readFragmentSource(const SM2xProfile* profile, const Ogre::Terrain* terrain,
                                    std::ostringstream& source) override;
            void setVertexDefaults(const SM2xProfile* profile, const Ogre::Terrain* terrain,
                                   const Ogre::HighLevelGpuProgramPtr& program) override;
            void setFragmentDefaults(const SM2xProfile* profile, const Ogre::Terrain* terrain,
                                     const Ogre::HighLevelGpuProgramPtr& program) override;
            void refreshVertexParams(const SM2xProfile* profile, const Ogre::Terrain* terrain,
                                     const Ogre::GpuProgramParametersSharedPtr& params) override;
            void refreshFragmentParams(const SM2xProfile* profile, const Ogre::Terrain* terrain,
                                       const Ogre::GpuProgramParametersSharedPtr& params) override;

        private:
            Ogre::HighLevelGpuProgramPtr PrepareProgram(const std::string& name, Ogre::GpuProgramType type,
                                                        const SM2xProfile* profile, const Ogre::Terrain* terrain);
            Quality m_quality;
        };
        class ShaderHelperCgHighQual : public ShaderHelperCg
        {
        public:
            ShaderHelperCgHighQual();
        };
        class ShaderHelperCgMediumQual : public ShaderHelperCg
        {
        public:
            ShaderHelperCgMediumQual();
        };
        class ShaderHelperCgLowQual : public ShaderHelperCg
        {
        public:
            ShaderHelperCgLowQual();
        };

        SM2xProfile(Ogre::TerrainMaterialGenerator* parent, const Ogre::String& name, const Ogre::String& desc);
        ~SM2xProfile() override;

        Ogre::MaterialPtr generate(const Ogre::Terrain* terrain) override;
        // Composite maps are not used: both report an assertion.
        Ogre::MaterialPtr generateForCompositeMap(const Ogre::Terrain* terrain) override;
        Ogre::uint8 getMaxLayers(const Ogre::Terrain* terrain) const override;
        void updateParams(const Ogre::MaterialPtr& material, const Ogre::Terrain* terrain) override;
        void updateParamsForCompositeMap(const Ogre::MaterialPtr& material, const Ogre::Terrain* terrain) override;
        void requestOptions(Ogre::Terrain* terrain) override;
        // The programs take full-precision positions.
        bool isVertexCompressionSupported() const override { return false; }
        void setLightmapEnabled(bool enabled) override;
        bool isLightmapEnabled() const { return m_lightmapEnabled; }

        // The sun's split shadow set-up; a new one makes terrains rebuild
        // their materials.
        void setShadowSplitSetup(Ogre::PSSMShadowCameraSetup* setup);
        Ogre::PSSMShadowCameraSetup* getShadowSplitSetup() const { return m_shadowSplitSetup; }
        // Shadow maps a pass of this terrain starts with: 0 without texture
        // shadows, else the split count (1 without a split set-up).
        unsigned ShadowMapCount(const Ogre::Terrain* terrain) const;
        // Layers and blend maps a pass of this terrain samples.
        Ogre::uint8 LayerCount(const Ogre::Terrain* terrain) const;

    private:
        void AddTechnique(const Ogre::MaterialPtr& material, const Ogre::Terrain* terrain, int index);

        std::unique_ptr<ShaderHelperCgHighQual> m_highQuality;
        std::unique_ptr<ShaderHelperCgMediumQual> m_mediumQuality;
        std::unique_ptr<ShaderHelperCgLowQual> m_lowQuality;
        Ogre::PSSMShadowCameraSetup* m_shadowSplitSetup = nullptr;
        bool m_lightmapEnabled = true;
    };

    TerrainMaterialGeneratorCustom();
    ~TerrainMaterialGeneratorCustom() override;
};
